// The page side of the browser backend (an Emscripten JS library; the C++
// declarations are in BrowserGlue.h). Draws frames on the page's canvas with
// its 2D context, measures text with canvas fonts, plays sound with Web
// Audio, keeps the record in localStorage, and turns the page's pointer, key,
// history and visibility events into engine input (BrowserInput.cpp).
// The canvas covers the whole viewport; C++ says where the game area is
// (mf_frame_area) and maps pointers onto the design grid.
// Assets are loaded by asset_preload.js into Module.mergefallAssets =
// {files, sizes, images, sounds, fonts, audio, density, pending}; pictures
// and sounds the splash does not need arrive while the game already runs.

var LibraryMergefallBackend = {
  $MF: {
    designW: 768,
    designH: 1024,
    names: [],
    ctx: null,
    sx: 1,
    sy: 1,
    ox: 0,
    oy: 0,
    clipped: false,
    clip: [],
    area: null,
    firstFrame: false,
    drawMissing: false,
    drawingScreen: false,
    missed: {},
    missedSince: {},
    music: null,
    pendingMusic: null,
    screen: null,
    shot: null,
    measurer: null,
    metrics: {},
    tints: {},
    tintCount: 0,
    tintPixels: 0,
    copies: {},
    copySerial: 0,
    copiesThisFrame: 0,
    musicGain: null,
    musicVolume: 1,
    effectsGain: null,
    effectsVolume: 1,
    effects: [],
    audioUnlocked: false,
    pageHidden: false,
    guarded: false,
    leaving: false,
    stale: true,
    sourcesChanged: false,
    repaintCheck: null,
    measured: {},
    measuredCount: 0,

    assets: function() {
      return Module['mergefallAssets'] ||
             {files: {}, sizes: {}, images: {}, sounds: {}, fonts: {}, audio: null, density: 1, pending: 0};
    },

    // The page's canvas over the whole viewport, with a backing store at the
    // device's pixels; the game area inside it is C++'s business.
    screenTarget: function() {
      if (!MF.screen) {
        var canvas = Module['canvas'] || document.getElementById('game');
        MF.screen = {canvas: canvas, ctx: canvas.getContext('2d', {alpha: false})};
        // For the browser test: the next frame that repaints only what
        // changed is painted whole once more and compared pixel by pixel;
        // resolves to {pixels, differing, largestDifference, rects}.
        Module['mergefallCheckRepaint'] = function() {
          return new Promise(function(resolve) { MF.repaintCheck = {done: resolve}; });
        };
        // The same for the layers: the next frame that shows some is painted whole
        // on the canvas and compared with the canvas and its layers; resolves to
        // {pixels, differing, strong, largestDifference, layers}.
        Module['mergefallCheckLayers'] = function() {
          return new Promise(function(resolve) { MF.layerCheck = {done: resolve}; });
        };
        // For the browser test: frames painted on the canvas so far, in whole or in part.
        Module['mergefallCanvasFrames'] = function() { return MF.canvasFrames || 0; };
        // Moving nodes on layers of their own (the usual), or everything on the canvas.
        Module['mergefallUseLayers'] = function(on) {
          MF.layersOff = !on;
          MF.stale = true;
        };
        MF.layout();
        var relayout = function() { MF.layout(); };
        window.addEventListener('resize', relayout);
        window.addEventListener('orientationchange', relayout);
        if (window.visualViewport) window.visualViewport.addEventListener('resize', relayout);
      }
      return MF.screen;
    },

    layout: function() {
      var canvas = MF.screen.canvas;
      var vv = window.visualViewport;
      var vw = vv ? vv.width : window.innerWidth;
      var vh = vv ? vv.height : window.innerHeight;
      var cssW = Math.floor(vw), cssH = Math.floor(vh);
      if (!(cssW > 0 && cssH > 0)) return;
      canvas.style.width = cssW + 'px';
      canvas.style.height = cssH + 'px';
      canvas.style.left = '0px';
      canvas.style.top = '0px';
      // Beyond three device pixels per CSS pixel nobody sees a difference.
      var dpr = Math.min(window.devicePixelRatio || 1, 3);
      var pw = Math.max(1, Math.round(cssW * dpr)), ph = Math.max(1, Math.round(cssH * dpr));
      // A canvas given a new size is blank: the next frame is drawn even if unchanged.
      if (canvas.width !== pw) { canvas.width = pw; MF.stale = true; }
      if (canvas.height !== ph) { canvas.height = ph; MF.stale = true; }
    },

    captureTarget: function() {
      if (!MF.shot) {
        var canvas = document.createElement('canvas');
        canvas.width = MF.designW;
        canvas.height = MF.designH;
        MF.shot = {canvas: canvas, ctx: canvas.getContext('2d', {alpha: false})};
      }
      return MF.shot;
    },

    // Canvas pixels of a pointer event.
    canvasPoint: function(canvas, e) {
      var r = canvas.getBoundingClientRect();
      return [(e.clientX - r.left) * canvas.width / r.width, (e.clientY - r.top) * canvas.height / r.height];
    },

    // A sound that has just arrived: the music asked for before it was in starts now.
    soundArrived: function(name) {
      var p = MF.pendingMusic;
      if (p && MF.names[p.id] === name) {
        MF.pendingMusic = null;
        MF.startMusic(p.id, p.loop);
      }
    },

    startMusic: function(id, loop) {
      var ac = MF.audioGraph();
      var buffer = MF.assets().sounds[MF.names[id]];
      if (!ac) return;
      if (!buffer) {
        MF.pendingMusic = {id: id, loop: loop};
        MF.assets().onSound = MF.soundArrived;
        if (MF.assets().want) MF.assets().want(MF.names[id]);
        return;
      }
      var src = ac.createBufferSource();
      src.buffer = buffer;
      src.loop = !!loop;
      src.connect(MF.musicGain);
      src.start();
      MF.music = src;
    },

    rgb: function(r, g, b) { return 'rgb(' + r + ',' + g + ',' + b + ')'; },

    // The moving nodes' layers: a box over the canvas, one inside it over the
    // game area that clips, and there a small canvas per node, moved by an
    // animation the browser runs without the page's main thread. They take
    // no input: the canvas beneath does.
    layerBox: function(ax, ay, aw, ah) {
      var canvas = MF.screen.canvas;
      if (!MF.layers) {
        var outer = document.createElement('div');
        outer.style.cssText = 'position:absolute;overflow:hidden;pointer-events:none;z-index:1';
        // Pictures of what the canvas shows: nothing for the accessibility tree.
        outer.setAttribute('aria-hidden', 'true');
        var inner = document.createElement('div');
        inner.style.cssText = 'position:absolute;overflow:hidden';
        outer.appendChild(inner);
        canvas.parentNode.insertBefore(outer, canvas.nextSibling);
        MF.layers = {outer: outer, inner: inner, shown: {}};
        // For the browser test: the canvas and the layers over it, as the page shows them now.
        Module['mergefallComposite'] = function() { return MF.composite(); };
        // For the browser test: the layers now, with where their animations are.
        Module['mergefallLayers'] = function() {
          var out = [];
          for (var id in MF.layers.shown) {
            var l = MF.layers.shown[id];
            out.push({id: Number(id), x: l.x, y: l.y, width: l.el.width, height: l.el.height, file: l.file,
                      frames: l.frames, running: !!l.anim && l.anim.playState === 'running',
                      css: {left: parseFloat(MF.layers.inner.style.left) + parseFloat(l.el.style.left),
                            top: parseFloat(MF.layers.inner.style.top) + parseFloat(l.el.style.top),
                            width: parseFloat(l.el.style.width), height: parseFloat(l.el.style.height)},
                      moves: l.moves});
          }
          return out;
        };
      }
      var box = MF.layers, q = MF.cssPerPixel();
      box.outer.style.left = canvas.style.left;
      box.outer.style.top = canvas.style.top;
      box.outer.style.width = canvas.style.width;
      box.outer.style.height = canvas.style.height;
      box.inner.style.left = (ax * q) + 'px';
      box.inner.style.top = (ay * q) + 'px';
      box.inner.style.width = (aw * q) + 'px';
      box.inner.style.height = (ah * q) + 'px';
      box.area = [ax, ay, aw, ah];
      return box;
    },

    // The canvas with the layers drawn over it where the page shows them.
    composite: function() {
      var screen = MF.screen.canvas, out = document.createElement('canvas');
      out.width = screen.width;
      out.height = screen.height;
      var ctx = out.getContext('2d', {alpha: false});
      ctx.drawImage(screen, 0, 0);
      var box = MF.layers;
      if (!box) return out;
      var a = box.area, q = MF.cssPerPixel(), list = [];
      for (var id in box.shown) list.push(box.shown[id]);
      list.sort(function(x, y) { return (Number(x.el.style.zIndex) || 0) - (Number(y.el.style.zIndex) || 0); });
      ctx.save();
      ctx.beginPath();
      ctx.rect(a[0], a[1], a[2], a[3]);
      ctx.clip();
      ctx.imageSmoothingEnabled = true;
      ctx.imageSmoothingQuality = 'medium';
      // Everything as the page has it: the boxes' places and sizes, and the moves where the animations are.
      var px = parseFloat(box.inner.style.left) || 0, py = parseFloat(box.inner.style.top) || 0;
      for (var i = 0; i < list.length; i++) {
        var el = list[i].el, m = new DOMMatrix(getComputedStyle(el).transform);
        var s = (parseFloat(el.style.width) || el.width) / el.width;
        var cx = (px + (parseFloat(el.style.left) || 0)) / q, cy = (py + (parseFloat(el.style.top) || 0)) / q;
        // A layer pixel u lands at its corner plus the CSS move of u, in the canvas's pixels.
        ctx.setTransform(m.a * s / q, m.b * s / q, m.c * s / q, m.d * s / q, cx + m.e / q, cy + m.f / q);
        ctx.drawImage(el, 0, 0);
      }
      ctx.restore();
      return out;
    },

    cssPerPixel: function() {
      var canvas = MF.screen.canvas;
      return (parseFloat(canvas.style.width) || canvas.width) / canvas.width;
    },

    dropLayer: function(id) {
      var box = MF.layers, l = box && box.shown[id];
      if (!l) return;
      if (l.anim) l.anim.cancel();
      l.el.remove();
      delete box.shown[id];
    },

    // Maps a command's content rectangle (y up, transform t) to the target's
    // pixels with the content's y pointing down from its top edge h.
    place: function(a, b, c, d, tx, ty, h) {
      var sx = MF.sx, sy = MF.sy;
      MF.ctx.setTransform(sx * a, -sy * b, -sx * c, sy * d, MF.ox + sx * (c * h + tx),
                          MF.oy + sy * (MF.designH - ty - d * h));
    },

    // The largest canvas, bitmap or layer the page makes, a side: never more
    // than the screen's device pixels, nor than browsers are sure to allow.
    sideLimit: function() {
      var c = MF.screen ? MF.screen.canvas : null;
      var screenSide = c ? Math.max(c.width, c.height) : 4096;
      return Math.max(1, Math.min(screenSide, 4096));
    },

    // A picture at about the size it is shown at on the page's canvas, so
    // that drawing it is little more than copying pixels: scaling a picture
    // while drawing costs the page's main thread ten times as much. Made
    // once, with the best smoothing, at the scale of the part actually drawn
    // (kx, ky target pixels per picture pixel): the whole picture where that
    // is within what the page may make, so a growing level bar keeps its
    // copy, else only the drawn part. A picture shown at a scale far from its
    // copy's (a pop-in, the bars' enlarged background) gets a copy of its
    // own, a few per frame at most, and meanwhile is drawn from the original.
    // Null when no copy is near the scale or none may be made: the original
    // is to be scaled. part = [x, y, w, h] in the picture's pixels; a copy
    // has its own .part, the same rectangle in its pixels.
    deviceCopy: function(id, img, part, kx, ky) {
      var iw = img.naturalWidth || img.width, ih = img.naturalHeight || img.height;
      var near = function(k) { return k > 0.8 && k < 1.25; };
      // Pictures shown at about their own size need none.
      if (near(kx) && near(ky)) return null;
      var copies = MF.copies[id];
      // Copies of what the picture was before it was decoded again are of no use.
      if (!copies || copies.from !== img) {
        copies = MF.copies[id] = [];
        copies.from = img;
      }
      for (var i = 0; i < copies.length; i++) {
        var c0 = copies[i], o = c0.of;
        if (near(kx / c0.kx) && near(ky / c0.ky) && part[0] >= o[0] - 0.5 && part[1] >= o[1] - 0.5 &&
            part[0] + part[2] <= o[0] + o[2] + 0.5 && part[1] + part[3] <= o[1] + o[3] + 0.5) {
          return {bitmap: c0, part: [(part[0] - o[0]) * c0.kx, (part[1] - o[1]) * c0.ky,
                                     part[2] * c0.kx, part[3] * c0.ky]};
        }
      }
      var most = MF.sideLimit();
      var of = [0, 0, iw, ih];
      if (!(Math.round(iw * kx) <= most && Math.round(ih * ky) <= most)) of = part;
      var cw = Math.round(of[2] * kx), ch = Math.round(of[3] * ky);
      if (!(cw >= 1 && ch >= 1) || cw > most || ch > most) return null;
      // A picture drawn from another source than before would show a seam
      // where a partial repaint ends: the next frame is painted whole.
      MF.sourcesChanged = true;
      if (MF.copiesThisFrame >= 4) return null;
      MF.copiesThisFrame++;
      var canvas = MF.bitmapCanvas(cw, ch);
      var c = canvas.getContext('2d');
      c.imageSmoothingEnabled = true;
      c.imageSmoothingQuality = 'high';
      c.drawImage(img, of[0], of[1], of[2], of[3], 0, 0, cw, ch);
      var copy = MF.bitmapOf(canvas);
      copy.copyId = ++MF.copySerial;
      copy.of = of;
      copy.kx = cw / of[2];
      copy.ky = ch / of[3];
      // The latest sizes are the ones still shown.
      if (copies.length >= 3) copies.shift();
      copies.push(copy);
      return {bitmap: copy, part: [(part[0] - of[0]) * copy.kx, (part[1] - of[1]) * copy.ky,
                                   part[2] * copy.kx, part[3] * copy.ky]};
    },

    // A canvas to paint a picture on once, and that picture kept as a bitmap
    // (nothing draws on it again).
    bitmapCanvas: function(w, h) {
      if (typeof OffscreenCanvas !== 'undefined') return new OffscreenCanvas(w, h);
      var canvas = document.createElement('canvas');
      canvas.width = w;
      canvas.height = h;
      return canvas;
    },
    bitmapOf: function(canvas) { return canvas.transferToImageBitmap ? canvas.transferToImageBitmap() : canvas; },

    // The picture as a blur of `radius` target pixels would show it at w x h:
    // a small copy, one pixel for every two `radius`, which drawing enlarges
    // smoothly. A blur filter over the whole screen costs the page's main
    // thread tens of milliseconds a frame; this costs next to nothing, and is
    // kept for the next frame.
    softened: function(id, img, part, w, h, radius) {
      var sw = Math.max(1, Math.round(w / (2 * radius))), sh = Math.max(1, Math.round(h / (2 * radius)));
      var key = [id, img.copyId || 0, img.serial || 0, sw, sh].concat(part.map(Math.round)).join('|');
      if (MF.soft && MF.soft.key === key) return MF.soft.bitmap;
      var canvas = MF.bitmapCanvas(sw, sh), c = canvas.getContext('2d');
      c.imageSmoothingEnabled = true;
      c.imageSmoothingQuality = 'high';
      c.drawImage(img, part[0], part[1], part[2], part[3], 0, 0, sw, sh);
      var bitmap = MF.bitmapOf(canvas);
      MF.soft = {key: key, bitmap: bitmap};
      return bitmap;
    },

    // A copy of a picture multiplied by a colour. Colours come in steps of
    // 1/30, so the changing colours of particles reuse a few copies.
    tinted: function(id, img, r, g, b) {
      var q = function(x) { return Math.round(Math.round(x / 8.5) * 8.5); };
      r = q(r); g = q(g); b = q(b);
      if (r === 255 && g === 255 && b === 255) return img;
      var key = id + '|' + (img.copyId || 0) + '|' + (img.serial || 0) + '|' + r + '|' + g + '|' + b;
      var hit = MF.tints[key];
      if (hit) return hit;
      var w = img.naturalWidth || img.width, h = img.naturalHeight || img.height;
      // Kept within a few screens' worth of pixels, however big the tinted pictures.
      if (MF.tintCount > 400 || MF.tintPixels + w * h > 4 * MF.sideLimit() * MF.sideLimit()) {
        MF.tints = {};
        MF.tintCount = 0;
        MF.tintPixels = 0;
      }
      var canvas = MF.bitmapCanvas(w, h);
      var c = canvas.getContext('2d');
      c.drawImage(img, 0, 0);
      c.globalCompositeOperation = 'multiply';
      c.fillStyle = MF.rgb(r, g, b);
      c.fillRect(0, 0, w, h);
      c.globalCompositeOperation = 'destination-in';
      c.drawImage(img, 0, 0);
      var tinted = MF.bitmapOf(canvas);
      MF.tints[key] = tinted;
      MF.tintCount++;
      MF.tintPixels += w * h;
      return tinted;
    },

    // The outline a radial sweep shows of a w x h rectangle (y down): the
    // centre, 12 o'clock, the corners passed clockwise, and the end point.
    radialPath: function(ctx, w, h, fraction) {
      var hw = w / 2, hh = h / 2, turn = Math.PI * 2;
      var end = Math.min(Math.max(fraction, 0), 1) * turn;
      var corner = Math.atan2(hw, hh);
      var corners = [corner, turn / 2 - corner, turn / 2 + corner, turn - corner];
      var points = [[w, 0], [w, h], [0, h], [0, 0]];
      ctx.beginPath();
      ctx.moveTo(hw, hh);
      ctx.lineTo(hw, 0);
      for (var i = 0; i < 4; i++) {
        if (corners[i] < end) ctx.lineTo(points[i][0], points[i][1]);
      }
      var dx = Math.sin(end), dy = Math.cos(end), t = 1e30;
      if (Math.abs(dx) > 1e-6) t = Math.min(t, hw / Math.abs(dx));
      if (Math.abs(dy) > 1e-6) t = Math.min(t, hh / Math.abs(dy));
      ctx.lineTo(hw + dx * t, hh - dy * t);
      ctx.closePath();
    },

    fontCss: function(fontId, size) {
      var family = MF.assets().fonts[MF.names[fontId]];
      return family ? size + 'px "' + family + '"' : 'bold ' + size + 'px sans-serif';
    },

    // A text block: its lines, their widths, the block's size and where the
    // first baseline is. Lines are one font height apart.
    measure: function(text, fontId, size) {
      // The same texts come back every frame (scores, captions): measured once.
      var css = MF.fontCss(fontId, size);
      var key = css + '|' + text;
      var known = MF.measured[key];
      if (known) return known;
      if (MF.measuredCount > 500) {
        MF.measured = {};
        MF.measuredCount = 0;
      }
      if (!MF.measurer) MF.measurer = document.createElement('canvas').getContext('2d');
      var ctx = MF.measurer;
      ctx.font = css;
      var m = MF.metrics[css];
      if (!m) {
        var probe = ctx.measureText('Hg');
        var ascent = probe.fontBoundingBoxAscent, descent = probe.fontBoundingBoxDescent;
        if (!(ascent > 0)) ascent = size * 0.9;
        if (!(descent > 0)) descent = size * 0.25;
        m = MF.metrics[css] = {ascent: ascent, skip: ascent + descent};
      }
      var lines = text.split('\n'), widths = [], widest = 0;
      for (var i = 0; i < lines.length; i++) {
        widths.push(lines[i] ? ctx.measureText(lines[i]).width : 0);
        widest = Math.max(widest, widths[i]);
      }
      MF.measuredCount++;
      return MF.measured[key] = {css: css, lines: lines, widths: widths, w: widest, h: lines.length * m.skip,
                                 ascent: m.ascent, skip: m.skip};
    },

    audioGraph: function() {
      var ac = MF.assets().audio;
      if (!ac) return null;
      if (!MF.musicGain) {
        MF.musicGain = ac.createGain();
        MF.musicGain.gain.value = MF.musicVolume;
        MF.musicGain.connect(ac.destination);
        MF.effectsGain = ac.createGain();
        MF.effectsGain.gain.value = MF.effectsVolume;
        MF.effectsGain.connect(ac.destination);
      }
      return ac;
    },

    // Browsers start sound only after the player has touched the page.
    unlockAudio: function() {
      var ac = MF.assets().audio;
      if (!ac || MF.pageHidden) return;
      MF.audioUnlocked = true;
      if (ac.state !== 'running' && ac.resume) ac.resume().catch(function() {});
    },

    followPage: function(hidden) {
      MF.pageHidden = hidden;
      var ac = MF.assets().audio;
      if (!ac) return;
      if (hidden) {
        if (ac.suspend) ac.suspend().catch(function() {});
      } else if (MF.audioUnlocked) {
        ac.resume().catch(function() {});
      }
    },

    // Back navigation inside the page: one history entry of our own sits on
    // top; the back gesture pops it, the game hears its back key and the
    // entry goes back on. It is added on the first touch or key, because
    // browsers skip entries a page added before the player did anything.
    guardHistory: function() {
      if (MF.guarded || !window.history || !history.pushState) return;
      MF.guarded = true;
      var st = history.state;
      if (!st || st['mergefall'] !== 'guard') history.pushState({'mergefall': 'guard'}, '');
    },

    // A call of the frame's that threw: told once on the console, naming the
    // picture or the call, and counted for the automation dump. The frame
    // goes on; the next one is painted whole on a fresh context (the failed
    // call may have left a clip or a transform behind) with every layer anew.
    faults: 0,
    faultsTold: {},
    fault: function(call, args, e) {
      var name = function(id) { return MF.names[id] || ('#' + id); };
      var what = call === 'mf_draw_image' ? 'drawing ' + name(args[0]) :
                 call === 'mf_music_play' || call === 'mf_effect_play' ? 'playing ' + name(args[0]) : call;
      MF.faults++;
      if (!MF.faultsTold[what]) {
        MF.faultsTold[what] = true;
        console.error('mergefall: ' + what + ' failed and was skipped: ' + (e && e.message ? e.message : e));
      }
      MF.stale = true;
      MF.contextLost = true;
      // The frame asked whether to paint whole: yes.
      return call === 'mf_canvas_stale' ? 1 : 0;
    },

    back: function() {
      var overlay = Module['mergefallOverlayBack'];
      if (overlay && overlay()) return;
      Module['_mf_on_back']();
    }
  },

  mf_name: function(id, name) { MF.names[id] = UTF8ToString(name); },

  mf_asset_exists: function(id) { return MF.assets().files[MF.names[id]] ? 1 : 0; },

  // The design size, known from the asset list before the picture is in.
  mf_image_size: function(id, wPtr, hPtr) {
    var assets = MF.assets(), size = assets.sizes[MF.names[id]];
    if (!size) return 0;
    // A sprite is being made of it: the picture is wanted now.
    if (assets.want && !assets.images[MF.names[id]]) assets.want(MF.names[id]);
    HEAPF32[wPtr >> 2] = size[0];
    HEAPF32[hPtr >> 2] = size[1];
    return 1;
  },

  mf_text_size: function(fontId, size, text, length, wPtr, hPtr) {
    var w = 0, h = 0;
    if (size > 0 && length > 0) {
      var m = MF.measure(UTF8ToString(text, length), fontId, size);
      w = m.w;
      h = m.h;
    }
    HEAPF32[wPtr >> 2] = w;
    HEAPF32[hPtr >> 2] = h;
  },

  mf_images_released: function(id) {
    delete MF.copies[id];
    var prefix = id + '|';
    for (var key in MF.tints) {
      if (key.lastIndexOf(prefix, 0) === 0) {
        MF.tintPixels -= MF.tints[key].width * MF.tints[key].height;
        delete MF.tints[key];
        MF.tintCount--;
      }
    }
  },

  mf_capture_size: function(w, h) {
    var c = MF.captureTarget().canvas;
    if (c.width !== w) c.width = w;
    if (c.height !== h) c.height = h;
  },

  mf_output_size: function(target, wPtr, hPtr) {
    var c = (target === 1 ? MF.captureTarget() : MF.screenTarget()).canvas;
    HEAPF32[wPtr >> 2] = c.width;
    HEAPF32[hPtr >> 2] = c.height;
  },

  mf_canvas_stale: function() {
    MF.screenTarget();
    var was = MF.stale || MF.sourcesChanged;
    MF.stale = false;
    MF.sourcesChanged = false;
    // A picture a frame lacked has arrived since (the page loads them while
    // the splash shows): it is drawn now. Pictures no screen has drawn yet
    // cost no repaint. Under the loading screen the frame waits until all
    // it lacked are in.
    var assets = MF.assets();
    if (assets.arrived) {
      assets.arrived = false;
      var lacked = function(n) { return MF.missed[n] || MF.missedSince[n]; };
      var still = function(n) { return !assets.images[n] && assets.files[n]; };
      var hit = false;
      for (var n in assets.justArrived) if (lacked(n)) hit = true;
      assets.justArrived = {};
      if (hit && !MF.firstFrame) {
        for (var m in MF.missed) if (still(m)) hit = false;
        for (var k in MF.missedSince) if (still(k)) hit = false;
        if (!hit) assets.arrived = true;
      }
      if (hit) was = true;
    }
    return was ? 1 : 0;
  },

  mf_frame_begin: function(target, r, g, b) {
    var t = target === 1 ? MF.captureTarget() : MF.screenTarget();
    if (MF.contextLost) {
      MF.contextLost = false;
      MF.clipped = false;
      MF.drawingLayer = null;
      // Giving a canvas its size again resets its context whole.
      MF.screen.canvas.width = MF.screen.canvas.width;
      if (MF.shot) MF.shot.canvas.width = MF.shot.canvas.width;
    }
    var ctx = MF.ctx = t.ctx;
    MF.sx = t.canvas.width / MF.designW;
    MF.sy = t.canvas.height / MF.designH;
    MF.ox = 0;
    MF.oy = 0;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = 'source-over';
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'medium';
    MF.copiesThisFrame = 0;
    if (target === 0) {
      MF.canvasFrames = (MF.canvasFrames || 0) + 1;
      MF.drawMissing = false;
      MF.drawingScreen = true;
      MF.frameBegan = window.performance ? performance.now() : 0;
      MF.screenScaleNow = MF.assets().screenScale ? MF.assets().screenScale() : 0;
    } else {
      MF.drawingScreen = false;
    }
  },

  // The canvas was painted whole. The page's loading screen stays over it
  // until a frame lacks none of its pictures (the splash's come after the
  // menu's: on a slow line the menu is the first screen seen whole).
  mf_frame_whole: function() {
    // What this frame, and the layers painted for it, lacked.
    MF.missed = MF.missedSince;
    MF.missedSince = {};
    if (MF.firstFrame || MF.drawMissing) return;
    MF.firstFrame = true;
    // The first frame the player sees, from when it began (as a frame drawn at once would be marked).
    if (window.performance && performance.mark) {
      try {
        performance.mark('mergefall-first-frame', {startTime: MF.frameBegan});
      } catch (e) {
        performance.mark('mergefall-first-frame');
      }
    }
    var loading = document.getElementById('status');
    if (loading) loading.hidden = true;
    // The loader asks for the other files once this frame is on its way.
    var then = MF.assets().afterFirstFrame;
    if (then) setTimeout(then, 0);
  },

  mf_loading_shown: function() { return MF.firstFrame ? 0 : 1; },

  mf_frame_area: function(x, y, w, h, clip, game) {
    MF.sx = w / MF.designW;
    MF.sy = h / MF.designH;
    MF.ox = x;
    MF.oy = y;
    if (game) MF.area = {x: x, y: y, w: w, h: h};
    if (clip && !MF.clipped) {
      var ctx = MF.ctx;
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.beginPath();
      ctx.rect(x, y, w, h);
      ctx.clip();
      MF.clipped = true;
    }
  },

  mf_fill_output: function(x, y, w, h, r, g, b, opacity) {
    if (!(w > 0) || !(h > 0)) return;
    var ctx = MF.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = Math.min(Math.max(opacity, 0), 1);
    ctx.globalCompositeOperation = 'source-over';
    ctx.fillStyle = MF.rgb(r, g, b);
    ctx.fillRect(x, y, w, h);
    ctx.globalAlpha = 1;
  },

  mf_frame_clip: function(rects, count) {
    var ctx = MF.ctx;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.beginPath();
    MF.clip = [];
    for (var i = 0; i < count; i++) {
      var at = (rects >> 2) + 4 * i;
      ctx.rect(HEAP32[at], HEAP32[at + 1], HEAP32[at + 2], HEAP32[at + 3]);
      MF.clip.push([HEAP32[at], HEAP32[at + 1], HEAP32[at + 2], HEAP32[at + 3]]);
    }
    ctx.clip();
    MF.clipped = true;
  },

  // Not in a frame that drew a picture from a new source: that one is painted whole next.
  mf_repaint_check_wanted: function() { return MF.repaintCheck && !MF.sourcesChanged ? 1 : 0; },

  mf_repaint_check_begin: function() {
    var c = MF.screen.canvas;
    MF.repaintCheck.partial = MF.screen.ctx.getImageData(0, 0, c.width, c.height).data;
    MF.repaintCheck.rects = MF.clip;
  },

  mf_repaint_check_end: function() {
    var check = MF.repaintCheck;
    MF.repaintCheck = null;
    var c = MF.screen.canvas;
    var full = MF.screen.ctx.getImageData(0, 0, c.width, c.height).data, partial = check.partial;
    var differing = 0, most = 0;
    for (var i = 0; i < full.length; i += 4) {
      var d = Math.max(Math.abs(full[i] - partial[i]), Math.abs(full[i + 1] - partial[i + 1]),
                       Math.abs(full[i + 2] - partial[i + 2]));
      if (d > 0) differing++;
      if (d > most) most = d;
    }
    check.done({'pixels': full.length / 4, 'differing': differing, 'largestDifference': most, 'rects': check.rects});
  },

  // A blur of about 1.5 % of the game area's width: the bricks of the
  // background become patches of their colours.
  // Only the bars are painted: the game area (x, y, w, h) is painted over.
  mf_bars_blur: function(on, x, y, w, h) {
    var ctx = MF.ctx;
    if (on) {
      MF.barsBlur = Math.max(2, Math.round(0.015 * MF.designW * MF.sx));
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.beginPath();
      ctx.rect(0, 0, ctx.canvas.width, ctx.canvas.height);
      ctx.rect(x, y, w, h);
      ctx.clip('evenodd');
    } else if (MF.barsBlur) {
      MF.barsBlur = 0;
      ctx.restore();
    }
  },

  mf_bars_shade: function(x, y, w, h) {
    var ctx = MF.ctx, reach = Math.max(4, Math.round(0.04 * w));
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = 'source-over';
    var band = function(x0, y0, x1, y1, rx, ry, rw, rh) {
      var g = ctx.createLinearGradient(x0, y0, x1, y1);
      g.addColorStop(0, 'rgba(0,0,0,0.35)');
      g.addColorStop(1, 'rgba(0,0,0,0)');
      ctx.fillStyle = g;
      ctx.fillRect(rx, ry, rw, rh);
    };
    if (y > 0) band(0, y, 0, y - reach, x, y - reach, w, reach);
    if (y + h < MF.ctx.canvas.height) band(0, y + h, 0, y + h + reach, x, y + h, w, reach);
    if (x > 0) band(x, 0, x - reach, 0, x - reach, y, reach, h);
    if (x + w < MF.ctx.canvas.width) band(x + w, 0, x + w + reach, 0, x + w, y, reach, h);
    ctx.restore();
  },

  mf_frame_end: function() {
    if (MF.clipped) {
      MF.ctx.restore();
      MF.clipped = false;
    }
  },

  mf_pictures_awaited: function() { return MF.assets().awaited > 0 ? 1 : 0; },

  mf_prefetch: function(id) {
    var assets = MF.assets();
    if (assets.prefetch) assets.prefetch([MF.names[id]]);
  },

  mf_loading_stage: function(stage, theme, picture) {
    var assets = MF.assets();
    if (assets.stage) assets.stage(stage, theme, picture);
  },

  mf_draw_image: function(id, a, b, c, d, tx, ty, w, h, opacity, r, g, bl, additive, u, v, uw, vh, radial) {
    if (w === 0 || h === 0 || !(opacity > 0)) return;
    var sweep = radial >= 0 && radial < 1;
    if (sweep && radial <= 0) return;
    var img = null;
    if (id > 0) {
      img = MF.assets().images[MF.names[id]];
      if (!img) {
        // Still on its way (a file that failed is no longer listed).
        if (MF.assets().files[MF.names[id]]) {
          if (MF.drawingScreen) MF.drawMissing = true;
          MF.missedSince[MF.names[id]] = true;
        }
        if (MF.assets().want) MF.assets().want(MF.names[id]);
        return;
      }
      if (MF.drawingLayer && !MF.drawingLayer.file) MF.drawingLayer.file = MF.names[id];
    }
    var ctx = MF.ctx;
    ctx.save();
    MF.place(a, b, c, d, tx, ty, h);
    ctx.globalAlpha = Math.min(opacity, 1);
    ctx.globalCompositeOperation = additive ? 'lighter' : 'source-over';
    if (sweep) {
      MF.radialPath(ctx, w, h, radial);
      ctx.clip();
      u = 0; v = 0; uw = 1; vh = 1;
    }
    // The visible part of the picture stays where it is in the rectangle.
    var u0 = Math.max(0, u), v0 = Math.max(0, v);
    var u1 = Math.min(1, u + uw), v1 = Math.min(1, v + vh);
    if (u1 > u0 && v1 > v0) {
      if (!img) {
        ctx.fillStyle = MF.rgb(r, g, bl);
        ctx.fillRect(u0 * w, (1 - v1) * h, (u1 - u0) * w, (v1 - v0) * h);
      } else {
        // The drawn part: its pixels in the picture, its size in the target's pixels along its own axes.
        var iw = img.naturalWidth || img.width, ih = img.naturalHeight || img.height;
        var part = [u0 * iw, (1 - v1) * ih, (u1 - u0) * iw, (v1 - v0) * ih];
        var sx = MF.sx, sy = MF.sy;
        var shownW = Math.sqrt(sx * a * sx * a + sy * b * sy * b) * (u1 - u0) * w;
        var shownH = Math.sqrt(sx * c * sx * c + sy * d * sy * d) * (v1 - v0) * h;
        var kx = shownW / part[2], ky = shownH / part[3];
        // Decoded at this screen's size and shown much larger (not blurred in
        // the bars): the whole file is decoded; the screen has grown since:
        // the file is decoded at its new size.
        if (img.perUnit && !MF.barsBlur && MF.assets().sharpen) {
          if (kx > 1.5 || ky > 1.5) MF.assets().sharpen(MF.names[id], true);
          else if (MF.screenScaleNow > img.perUnit * 1.1) MF.assets().sharpen(MF.names[id], false);
        }
        // The bars' picture is blurred from a small copy of its own instead.
        var copy = !MF.barsBlur && part[2] > 0 && part[3] > 0 ? MF.deviceCopy(id, img, part, kx, ky) : null;
        if (copy) {
          img = copy.bitmap;
          part = copy.part;
        }
        ctx.imageSmoothingQuality = copy ? 'low' : 'medium';
        var src = (r === 255 && g === 255 && bl === 255) ? img : MF.tinted(id, img, r, g, bl);
        if (MF.barsBlur) {
          src = MF.softened(id, src, part, shownW, shownH, MF.barsBlur);
          part = [0, 0, src.width, src.height];
          ctx.imageSmoothingQuality = 'high';
        }
        ctx.drawImage(src, part[0], part[1], part[2], part[3], u0 * w, (1 - v1) * h, (u1 - u0) * w, (v1 - v0) * h);
      }
    }
    ctx.restore();
  },

  mf_draw_text: function(text, length, fontId, size, align, a, b, c, d, tx, ty, w, h, opacity, r, g, bl, additive) {
    if (!(size > 0) || !(opacity > 0) || length <= 0) return;
    var m = MF.measure(UTF8ToString(text, length), fontId, size);
    if (!(m.w > 0) || !(m.h > 0)) return;
    if (!(w > 0)) w = m.w;
    if (!(h > 0)) h = m.h;
    var ctx = MF.ctx;
    ctx.save();
    MF.place(a, b, c, d, tx, ty, h);
    ctx.scale(w / m.w, h / m.h);
    ctx.globalAlpha = Math.min(opacity, 1);
    ctx.globalCompositeOperation = additive ? 'lighter' : 'source-over';
    ctx.fillStyle = MF.rgb(r, g, bl);
    ctx.font = m.css;
    ctx.textAlign = 'left';
    ctx.textBaseline = 'alphabetic';
    for (var i = 0; i < m.lines.length; i++) {
      if (!m.lines[i]) continue;
      var x = align === 0 ? 0 : align === 2 ? m.w - m.widths[i] : (m.w - m.widths[i]) / 2;
      ctx.fillText(m.lines[i], x, m.ascent + i * m.skip);
    }
    ctx.restore();
  },

  mf_capture_end__deps: ['$FS'],
  mf_layer_begin: function(id, x, y, w, h, density, ax, ay, aw, ah) {
    MF.screenTarget();
    MF.dropLayer(id);
    var box = MF.layerBox(ax, ay, aw, ah), q = MF.cssPerPixel(), r = density > 1 ? density : 1;
    w = Math.max(1, w);
    h = Math.max(1, h);
    // No finer than the page may make a canvas.
    var most = MF.sideLimit();
    r = Math.min(r, most / w, most / h);
    var el = document.createElement('canvas');
    el.width = Math.min(most, Math.ceil(w * r));
    el.height = Math.min(most, Math.ceil(h * r));
    el.style.cssText = 'position:absolute;transform-origin:0 0;will-change:transform';
    el.style.left = ((x - ax) * q) + 'px';
    el.style.top = ((y - ay) * q) + 'px';
    el.style.width = (el.width / r * q) + 'px';
    el.style.height = (el.height / r * q) + 'px';
    box.shown[id] = MF.drawingLayer = {el: el, x: x, y: y, frames: 0, anim: null, file: null};
    var ctx = MF.ctx = el.getContext('2d');
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'medium';
    MF.sx = r * aw / MF.designW;
    MF.sy = r * ah / MF.designH;
    MF.ox = r * (ax - x);
    MF.oy = r * (ay - y);
  },

  mf_layer_motion: function(id, keys, count, frames) {
    var box = MF.layers, l = box && box.shown[id];
    if (!l) return;
    MF.drawingLayer = null;
    // Each key is in the canvas's pixels; the layer turns about its own corner, in CSS pixels.
    var q = MF.cssPerPixel(), bx = l.x * q, by = l.y * q, moves = [], last = Math.max(1, frames - 1);
    for (var k = 0; k < count; k++) {
      var at = (keys >> 2) + 7 * k;
      var a = HEAPF32[at + 1], b = HEAPF32[at + 2], c = HEAPF32[at + 3], d = HEAPF32[at + 4];
      var e = a * bx + c * by + HEAPF32[at + 5] * q - bx, f = b * bx + d * by + HEAPF32[at + 6] * q - by;
      moves.push({transform: 'matrix(' + a + ',' + b + ',' + c + ',' + d + ',' + e + ',' + f + ')',
                  offset: Math.min(1, HEAPF32[at] / last)});
    }
    if (l.anim) l.anim.cancel();
    l.anim = null;
    l.frames = frames;
    l.moves = moves;
    if (count > 0) l.el.style.transform = moves[0].transform;
    if (!l.el.parentNode) box.inner.appendChild(l.el);
    if (count > 1 && frames > 1) {
      l.anim = l.el.animate(moves, {duration: (frames - 1) * 1000 / 60, fill: 'forwards', easing: 'linear'});
    }
  },

  mf_layer_drop: function(id) { MF.dropLayer(id); },

  mf_page_faults: function() { return MF.faults; },

  mf_layers_allowed: function() { return MF.layersOff ? 0 : 1; },

  mf_layer_check_wanted: function() { return MF.layerCheck && !MF.sourcesChanged ? 1 : 0; },

  // The layer's animation at the frame the game is at, so the page shows what the canvas would.
  mf_layer_check_at: function(id, frames) {
    var l = MF.layers && MF.layers.shown[id];
    if (l && l.anim) l.anim.currentTime = Math.min(frames, l.frames - 1) * 1000 / 60;
  },

  mf_layer_check_begin: function() {
    var shot = MF.composite();
    MF.layerCheck.seen = shot.getContext('2d').getImageData(0, 0, shot.width, shot.height).data;
  },

  mf_layer_check_end: function() {
    var check = MF.layerCheck;
    MF.layerCheck = null;
    var c = MF.screen.canvas;
    var full = MF.screen.ctx.getImageData(0, 0, c.width, c.height).data, seen = check.seen;
    var differing = 0, strong = 0, most = 0;
    for (var i = 0; i < full.length; i += 4) {
      var d = Math.max(Math.abs(full[i] - seen[i]), Math.abs(full[i + 1] - seen[i + 1]),
                       Math.abs(full[i + 2] - seen[i + 2]));
      if (d > 0) differing++;
      if (d > 64) strong++;
      if (d > most) most = d;
    }
    // The canvas now holds the layers' pictures too: the next frame paints it anew.
    MF.stale = true;
    check.done({'pixels': full.length / 4, 'differing': differing, 'strong': strong, 'largestDifference': most,
                'layers': Object.keys(MF.layers.shown).length});
  },

  mf_layer_order: function(ids, count) {
    var box = MF.layers;
    if (!box) return;
    for (var i = 0; i < count; i++) {
      var l = box.shown[HEAPF64[(ids >> 3) + i]];
      if (l) l.el.style.zIndex = String(i + 1);
    }
  },

  mf_capture_end: function(pathPtr) {
    var path = UTF8ToString(pathPtr);
    try {
      var url = MF.captureTarget().canvas.toDataURL('image/png');
      var bin = atob(url.substring(url.indexOf(',') + 1));
      var bytes = new Uint8Array(bin.length);
      for (var i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
      var slash = path.lastIndexOf('/');
      if (slash > 0) FS.mkdirTree(path.substring(0, slash));
      FS.writeFile(path, bytes);
      return 1;
    } catch (e) {
      err('capture ' + path + ' failed: ' + e);
      return 0;
    }
  },

  mf_music_play: function(id, loop) {
    if (MF.music) {
      try { MF.music.stop(); } catch (e) {}
      MF.music = null;
    }
    MF.pendingMusic = null;
    MF.startMusic(id, loop);
  },

  mf_music_volume: function(v) {
    MF.musicVolume = Math.min(Math.max(v, 0), 1);
    if (MF.musicGain) MF.musicGain.gain.value = MF.musicVolume;
  },

  mf_effect_play: function(id, loop, pitch, pan, gain) {
    var ac = MF.audioGraph();
    var buffer = MF.assets().sounds[MF.names[id]];
    // An effect asked for before the first touch would play late, all at once.
    if (!ac || !buffer || ac.state !== 'running') return;
    var src = ac.createBufferSource();
    src.buffer = buffer;
    src.loop = !!loop;
    src.playbackRate.value = pitch > 0 ? pitch : 1;
    var level = ac.createGain();
    level.gain.value = Math.max(gain, 0);
    src.connect(level);
    var out = level;
    if (pan !== 0 && ac.createStereoPanner) {
      var panner = ac.createStereoPanner();
      panner.pan.value = Math.min(Math.max(pan, -1), 1);
      level.connect(panner);
      out = panner;
    }
    out.connect(MF.effectsGain);
    MF.effects.push(src);
    src.onended = function() {
      var at = MF.effects.indexOf(src);
      if (at >= 0) MF.effects.splice(at, 1);
    };
    src.start();
  },

  mf_effects_volume: function(v) {
    MF.effectsVolume = Math.min(Math.max(v, 0), 1);
    if (MF.effectsGain) MF.effectsGain.gain.value = MF.effectsVolume;
  },

  mf_effects_stop: function() {
    var playing = MF.effects;
    MF.effects = [];
    for (var i = 0; i < playing.length; i++) {
      try { playing[i].stop(); } catch (e) {}
    }
  },

  mf_storage_available: function() {
    try {
      var s = window.localStorage;
      if (!s) return 0;
      s.getItem('mergefall.record');
      return 1;
    } catch (e) {
      return 0;
    }
  },

  mf_storage_get: function(name) {
    try {
      var v = window.localStorage.getItem(UTF8ToString(name));
      return allocateUTF8(v === null ? '-' : '+' + v);
    } catch (e) {
      return allocateUTF8('!' + (e && e.name ? e.name + ': ' + e.message : String(e)));
    }
  },

  mf_storage_set: function(name, value) {
    try {
      window.localStorage.setItem(UTF8ToString(name), UTF8ToString(value));
      return 0;
    } catch (e) {
      return allocateUTF8(e && e.name ? e.name + ': ' + e.message : String(e));
    }
  },

  mf_storage_remove: function(name) {
    try { window.localStorage.removeItem(UTF8ToString(name)); } catch (e) {}
  },

  mf_input_install: function() {
    var canvas = MF.screenTarget().canvas;
    var touches = {};  // pointerId -> the engine's touch id
    var toDesign = function(e) { return MF.canvasPoint(canvas, e); };
    var freeId = function() {
      for (var id = 0;; id++) {
        var used = false;
        for (var k in touches) if (touches[k] === id) used = true;
        if (!used) return id;
      }
    };
    var activated = function() {
      MF.unlockAudio();
      MF.guardHistory();
    };
    canvas.addEventListener('pointerdown', function(e) {
      activated();
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      e.preventDefault();
      if (e.pointerId in touches) return;
      var id = touches[e.pointerId] = freeId();
      try { canvas.setPointerCapture(e.pointerId); } catch (x) {}
      var p = toDesign(e);
      Module['_mf_on_pointer'](0, id, p[0], p[1]);
    }, {passive: false});
    canvas.addEventListener('pointermove', function(e) {
      if (!(e.pointerId in touches)) return;
      e.preventDefault();
      var p = toDesign(e);
      Module['_mf_on_pointer'](1, touches[e.pointerId], p[0], p[1]);
    }, {passive: false});
    // A cancelled pointer (the system took the gesture) ends where it was.
    var end = function(e) {
      if (!(e.pointerId in touches)) return;
      var id = touches[e.pointerId];
      delete touches[e.pointerId];
      var p = toDesign(e);
      Module['_mf_on_pointer'](2, id, p[0], p[1]);
    };
    canvas.addEventListener('pointerup', function(e) { activated(); end(e); });
    canvas.addEventListener('pointercancel', end);
    canvas.addEventListener('lostpointercapture', end);
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });

    // No scrolling, pinching or double-tap zoom of the page itself.
    var still = function(e) { if (e.cancelable) e.preventDefault(); };
    document.addEventListener('touchmove', still, {passive: false});
    document.addEventListener('gesturestart', still, {passive: false});
    document.addEventListener('dblclick', still, {passive: false});

    // Escape and Backspace are the back key, as on the desktop; the playing
    // keys go to the game as the desktop's do (held arrows repeat, the others
    // act once a press). Keys with a modifier stay the browser's.
    var isBack = function(e) { return e.key === 'Escape' || e.key === 'Backspace' || e.key === 'BrowserBack'; };
    // The engine's PlayKey, by the key's place on the keyboard.
    var playKeys = {'ArrowLeft': 0, 'ArrowRight': 1, 'ArrowDown': 2, 'Space': 3, 'Enter': 4, 'NumpadEnter': 4,
                    'Digit1': 5, 'Numpad1': 5, 'Digit2': 6, 'Numpad2': 6, 'Digit3': 7, 'Numpad3': 7,
                    'Digit4': 8, 'Numpad4': 8, 'KeyH': 9, 'KeyD': 10, 'KeyP': 11};
    window.addEventListener('keydown', function(e) {
      activated();
      if (isBack(e)) e.preventDefault();
      var key = playKeys[e.code];
      if (key === undefined || e.ctrlKey || e.altKey || e.metaKey) return;
      e.preventDefault();
      if (!e.repeat || key <= 1) Module['_mf_on_key'](key);
    });
    window.addEventListener('keyup', function(e) {
      if (!isBack(e)) return;
      e.preventDefault();
      MF.back();
    });
    window.addEventListener('popstate', function() {
      if (MF.leaving || !MF.guarded) return;
      history.pushState({'mergefall': 'guard'}, '');
      MF.back();
    });

    var visibility = function(hidden) {
      MF.followPage(hidden);
      Module['_mf_on_visibility'](hidden ? 1 : 0);
    };
    document.addEventListener('visibilitychange', function() { visibility(document.visibilityState === 'hidden'); });
    window.addEventListener('pagehide', function() { visibility(true); });
    window.addEventListener('pageshow', function() { visibility(document.visibilityState === 'hidden'); });

    // Leaving the game (its exit prompt said yes): back past our own entry to
    // the page before. A page opened on its own has none; it stays, and the
    // caller is told so.
    Module['mergefallLeavePage'] = function(stayed) {
      MF.leaving = true;
      var st = history.state;
      history.go(st && st['mergefall'] === 'guard' ? -2 : -1);
      setTimeout(function() {
        MF.leaving = false;
        if (document.visibilityState !== 'hidden' && stayed) stayed();
      }, 800);
    };
  }
};

// The calls a frame makes into the page (drawing, layers, sound, storage)
// never throw back into the game (the storage's reads and writes catch
// their own, and answer the failure to the record): an exception there would unwind the
// program's frame half done and stop the page's frame loop for good. Each
// runs inside a catch that hands the exception to MF.fault. (The library's
// functions are copied into the program by their text, so the catch is
// written into that text.)
(function() {
  var lib = LibraryMergefallBackend;
  for (var call in lib) {
    if (!/^mf_/.test(call) || typeof lib[call] !== 'function' || /^mf_(name|page_faults|input_install|storage_available|storage_get|storage_set)$/.test(call)) continue;
    var text = lib[call].toString();
    var params = text.substring(text.indexOf('(') + 1, text.indexOf(')'));
    var body = text.substring(text.indexOf('{') + 1, text.lastIndexOf('}'));
    lib[call] = eval('(function(' + params + ') {\n  try {' + body + '} catch (e) {\n    return MF.fault(' +
                     JSON.stringify(call) + ', arguments, e);\n  }\n})');
  }
})();

autoAddDeps(LibraryMergefallBackend, '$MF');
mergeInto(LibraryManager.library, LibraryMergefallBackend);
