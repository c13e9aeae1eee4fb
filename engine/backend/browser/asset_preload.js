// The page's loader, written into index.html by the build so that it starts
// with the page, side by side with the program's own download and
// compilation. It loads the game's files, listed in asset-list.json next to
// the page with every picture's design size, so the engine knows every
// picture's size at once, as it does on disk.
// The program starts as soon as the font is in (the particle descriptions
// come inside the page, asset-list.json's "inline"), and on a quick line the
// splash's pictures. Then the files come in the order of need, a few at a
// time: the main menu's pictures (the build found what the first screens
// show, asset-list.json's "opening"), the splash's, the current theme's play
// screen once the game says which theme it is, the sound effects once the
// first screen is drawn whole, the music once a game has started, and
// everything else once the first game is over (mf_loading_stage). A picture the game makes a sprite of, or draws, before
// its turn is fetched at once, ahead of the rest (the splash waits for the
// menu's). The splash's pictures are the exception: on a slow line they come
// after the menu's, never ahead, and the page's own loading screen stands in
// for the splash until a screen can be drawn whole.
// Pictures come as WebP under the game's own names (NAME.png is fetched as
// 1x/NAME.webp, or as 2x/NAME.webp where the screen has 1.5 pixels or more
// per design unit and a dense version exists) and become decoded images;
// sounds become decoded Web Audio buffers, fonts page fonts; every other file
// is written to the program's file system under /assets. A file that cannot
// be loaded is left out and named on the console; the game then treats it as
// missing. Progress and failure show on the page's loading screen (#status).

(function() {
  // How long the page took to come (this script is part of it).
  var pageCameIn = window.performance ? performance.now() : 0;
  var base = 'assets/';
  // What the splash screen draws: never fetched ahead of its turn (first on
  // a quick line, right after the menu's on a slow one).
  var splash = {'portrait-splash-screen.png': true, 'portrait_splash_screen.png': true};
  var el = function(sel) {
    return typeof document !== 'undefined' ? document.querySelector(sel) : null;
  };
  var progress = function(share) {
    var fill = el('#status .fill');
    if (fill) fill.style.width = Math.round(share * 100) + '%';
  };
  var failed = function(text) {
    var line = el('#status .text');
    if (line) line.textContent = text;
  };
  var kind = function(name) {
    var ext = name.substring(name.lastIndexOf('.') + 1).toLowerCase();
    if (/^(png|jpe?g|gif|webp)$/.test(ext)) return 'image';
    if (/^(mp3|ogg|wav|m4a)$/.test(ext)) return 'sound';
    if (/^(ttf|otf|woff2?)$/.test(ext)) return 'font';
    return 'file';
  };
  var url = function(name) { return base + name.split('/').map(encodeURIComponent).join('/'); };
  // The page's fetch keeps what it gets in the offline copy (index.html).
  var get = function(address) {
    return (Module['fetchKept'] || fetch)(address).then(function(r) {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      return r;
    });
  };
  var bytes = function(name) { return get(url(name)).then(function(r) { return r.arrayBuffer(); }); };
  var fontFamily = function(name) { return 'mergefall-' + name.replace(/[^A-Za-z0-9]/g, '-'); };

  // Pixels per design unit of the game area on this screen (its shape is
  // 768 : 1024 / 0.76, engine/Presentation.h).
  var screenScale = function() {
    var vv = window.visualViewport;
    var w = vv ? vv.width : window.innerWidth, h = vv ? vv.height : window.innerHeight;
    var dpr = Math.min(window.devicePixelRatio || 1, 3);
    return Math.min(w, h * 0.76 * 768 / 1024) * dpr / 768;
  };

  // A picture becomes a bitmap off the main thread where the browser can, at
  // the size it is shown at on this screen when that is smaller than the
  // file (most sprites are drawn at their design size): drawing it then is a
  // plain copy, and no scaled copy has to be made on the main thread while a
  // screen opens. The file stays at hand, for when the picture is shown
  // larger (assets.sharpen).
  var serial = 0;
  var decode = function(assets, name, blob, whole) {
    return decodeAs(assets, name, blob, whole).then(function(picture) {
      // Tells the page's copies of one decoding from another's.
      picture.serial = ++serial;
      return picture;
    });
  };
  var decodeAs = function(assets, name, blob, whole) {
    var size = assets.sizes[name], k = screenScale();
    if (!window.createImageBitmap) {
      return new Promise(function(resolve, reject) {
        var img = new Image();
        img.onload = function() { resolve(img); };
        img.onerror = function() { reject(new Error('not a picture')); };
        img.src = URL.createObjectURL(blob);
      });
    }
    var filePerUnit = assets.density > 1 && assets.denseSet[name] ? 2 : 1;
    if (whole || !size || !(k > 0) || k > filePerUnit * 0.8) return createImageBitmap(blob);
    var w = Math.max(1, Math.round(size[0] * k)), h = Math.max(1, Math.round(size[1] * k));
    return createImageBitmap(blob, {resizeWidth: w, resizeHeight: h, resizeQuality: 'high'}).then(function(bitmap) {
      bitmap.perUnit = k;
      return bitmap;
    }, function() { return createImageBitmap(blob); });
  };

  var load = function(assets, name, dense, fontFiles) {
    switch (kind(name)) {
    case 'image':
      return get(url((dense[name] ? '2x/' : '1x/') + name.replace(/\.png$/i, '.webp'))).then(function(r) {
        return r.blob();
      }).then(function(blob) {
        assets.blobs[name] = blob;
        return decode(assets, name, blob, !!assets.decodeWhole[name]);
      }).then(function(picture) {
        assets.images[name] = picture;
        assets.arrived = true;
        assets.justArrived[name] = true;
      });
    case 'sound':
      return bytes(name).then(function(data) {
        if (!assets.audio) return;
        // The callback form also works where decodeAudioData returns no promise.
        return new Promise(function(resolve, reject) {
          assets.audio.decodeAudioData(data, function(buffer) {
            assets.sounds[name] = buffer;
            if (assets.onSound) assets.onSound(name);
            resolve();
          }, function(e) { reject(e || new Error('cannot decode')); });
        });
      });
    case 'font':
      return get(url(fontFiles[name] || name)).then(function(r) { return r.arrayBuffer(); }).then(function(data) {
        var face = new FontFace(fontFamily(name), data);
        return face.load().then(function(loaded) {
          document.fonts.add(loaded);
          assets.fonts[name] = fontFamily(name);
        });
      });
    default:
      // Written to the file system once the program's runtime is up.
      return bytes(name).then(function(data) { assets.data[name] = new Uint8Array(data); });
    }
  };

  // Pictures each theme has its own of: picked by the theme's number, or by
  // the picture number the theme draws with (the third theme borrows the
  // first's popups and buttons, so their third versions are never shown).
  var byTheme = /^(bg|bg_up|g_bg|progress|progressbar)_([0-9]+)\.png$/;
  var byPicture = /^(cup|level_up_pop|pause_button|watch_video_pop|hammer_video_button|earn_discard)_([0-9]+)\.png$/;
  // Not wanted before a game has started, even when the game asks.
  var latecomers = {'how_to_play.png': true, 'bg_sound.mp3': true};
  // Files fetched at once: few enough that what is wanted next goes first.
  var kParallel = 4;
  // The page's first byte came this soon after it was asked for, and the
  // page itself within the second figure: a quick line.
  var kQuickAnswerMs = 30, kQuickPageMs = 50;

  var loadAll = function() {
    var assets = {files: {}, sizes: {}, images: {}, sounds: {}, fonts: {}, audio: null, density: 1,
                  onSound: null, data: {}, awaited: 0, blobs: {}, justArrived: {}, denseSet: {},
                  decodeWhole: {}};
    // A picture decoded smaller than its file is shown larger now: it is
    // decoded again, whole, or at the size of a screen that has grown
    // (meanwhile the smaller one is drawn).
    var sharpening = {};
    assets.screenScale = screenScale;
    assets.sharpen = function(name, whole) {
      var blob = assets.blobs[name], want = whole ? Infinity : screenScale();
      if (!blob || sharpening[name] >= want) return;
      sharpening[name] = want;
      decode(assets, name, blob, whole).then(function(picture) {
        assets.images[name] = picture;
        assets.arrived = true;
        assets.justArrived[name] = true;
        assets.sharpened = (assets.sharpened || 0) + 1;
      }, function() {});
    };
    // Sound starts up slowly; it is not needed before the splash is on screen.
    var startAudio = function() {
      var AudioContextType = window.AudioContext || window.webkitAudioContext;
      try {
        if (AudioContextType) assets.audio = new AudioContextType();
      } catch (e) {
        console.warn('mergefall: no sound: ' + e);
      }
    };
    return (Module['assetList'] || get('asset-list.json')).then(function(r) {
      if (!r.ok) throw new Error('asset-list.json: HTTP ' + r.status);
      return r.json();
    }).then(function(list) {
      var names = Object.keys(list.files);
      var dense = {};
      if (screenScale() >= 1.5) {
        assets.density = 2;
        (list.dense || []).forEach(function(n) { dense[n] = true; });
        assets.denseSet = dense;
      }
      // The page's fonts come in their web form.
      var fontFiles = list.webFonts || {};
      var inline = list.inline || {};
      // Every listed file exists for the game from the start; pictures have their size.
      names.forEach(function(n) {
        assets.files[n] = true;
        if (list.files[n]) assets.sizes[n] = list.files[n];
      });
      var isSound = function(n) { return kind(n) === 'sound'; };

      // The files in the order they are wanted: what a screen being opened
      // draws first, then what is about to be needed, then the rest.
      var state = {};   // name -> 'queued', 'loading', 'done'
      var waiting = {}; // pictures a screen being built draws, not in yet
      var queue = [], active = 0;
      // The loading screen's bar: the files the program starts with, then the pictures of the first screens.
      var shownFirst = {}, toShow = 0, shown = 0;
      var finished = function(n) {
        if (shownFirst[n]) {
          delete shownFirst[n];
          progress(++shown / toShow);
        }
        state[n] = 'done';
        active--;
        if (waiting[n]) {
          delete waiting[n];
          assets.awaited--;
        }
        pump();
      };
      var pump = function() {
        while (active < kParallel && queue.length) {
          var n = queue.shift();
          if (state[n] !== 'queued') continue;
          // Sounds wait for the sound system (after the first frame).
          if (isSound(n) && !assets.audio) {
            state[n] = undefined;
            continue;
          }
          state[n] = 'loading';
          active++;
          (function(n) {
            load(assets, n, dense, fontFiles).catch(function(e) {
              delete assets.files[n];
              console.warn('mergefall: cannot load ' + n + ': ' + (e && e.message ? e.message : e));
            }).then(function() { finished(n); });
          })(n);
        }
      };
      // Ahead of everything queued (in the order given), or after it.
      var enqueue = function(list, ahead) {
        var fresh = list.filter(function(n) {
          return assets.files[n] && (state[n] === undefined || (ahead && state[n] === 'queued'));
        });
        fresh.forEach(function(n) { state[n] = 'queued'; });
        if (ahead) {
          queue = fresh.concat(queue.filter(function(n) { return fresh.indexOf(n) < 0; }));
        } else {
          queue = queue.concat(fresh);
        }
        pump();
      };
      // A screen being built draws this picture: it comes next, and the
      // screen waits for it (mf_pictures_awaited).
      assets.want = function(n) {
        if (!assets.files[n] || assets.images[n] || state[n] === 'loading' && waiting[n] || splash[n]) return;
        if (latecomers[n] && stage < 2) return;
        if (kind(n) !== 'image') return enqueue([n], true);
        if (!waiting[n]) {
          waiting[n] = true;
          assets.awaited++;
        }
        if (state[n] !== 'loading') enqueue([n], true);
      };
      // The game says what it may draw soon (the screens a tap opens): on a
      // first visit those come when a screen is opened (it waits for them),
      // or with the rest; what is in is not fetched again.
      assets.prefetch = function(list) {
        if (stage >= 3) enqueue(list, false);
      };
      // What the first screens show, in the order a player meets them (the
      // build played the way in): the menu's pictures come right after the
      // splash's, and the play screen's, in this theme, once it is known.
      var opening = list.opening || {};
      var inTheme = function(n, theme, picture) {
        return n.replace(byTheme, function(all, family) { return family + '_' + theme + '.png'; })
                .replace(byPicture, function(all, family) { return family + '_' + picture + '.png'; });
      };
      // How far the game is: 1 launched (the theme is known), 2 a game has
      // started (the music comes), 3 the first game is over or has gone on a
      // while (everything else comes, for the offline copy; the game asks
      // for what it shows before then, and that comes at once).
      var stage = 0;
      assets.stage = function(now, theme, picture) {
        if (now <= stage) return;
        var was = stage;
        stage = now;
        if (was < 1) {
          enqueue((opening.play || []).map(function(n) { return inTheme(n, theme, picture); }), false);
        }
        if (was < 2 && now >= 2 && assets.audio) enqueue(names.filter(function(n) { return latecomers[n] && isSound(n); }), false);
        if (now >= 3) enqueue(names, false);
      };
      // The files inside the page are in at once.
      var encoder = new TextEncoder();
      names.forEach(function(n) {
        if (typeof inline[n] !== 'string') return;
        assets.data[n] = encoder.encode(inline[n]);
        state[n] = 'done';
      });
      var menu = (opening.menu || []).filter(function(n) { return kind(n) === 'image' && !splash[n]; });
      // On a quick line (the page came within moments) the program waits for
      // the splash's pictures too, and the splash is drawn whole from its
      // first frame. On a line with a long round trip the
      // splash's time is over before they could come: they come after the
      // menu's, which brings the menu nearly a second sooner on slow 4G.
      var nav = window.performance && performance.getEntriesByType ? performance.getEntriesByType('navigation')[0] : null;
      var firstByte = nav ? nav.responseStart - (nav.requestStart || nav.fetchStart) : 0;
      var quick = !(firstByte >= kQuickAnswerMs) && !(pageCameIn >= kQuickPageMs);
      // The program waits for those: decoded as they are, which is quickest.
      if (quick) for (var sp in splash) assets.decodeWhole[sp] = true;
      var first = names.filter(function(n) {
        return state[n] === undefined && (kind(n) !== 'image' ? !isSound(n) : quick && splash[n]);
      });
      first.concat(menu, Object.keys(splash)).forEach(function(n) {
        if (assets.files[n] && !shownFirst[n]) {
          shownFirst[n] = true;
          toShow++;
        }
      });
      var one = function(n) {
        state[n] = 'loading';
        active++;
        return load(assets, n, dense, fontFiles).catch(function(e) {
          delete assets.files[n];
          console.warn('mergefall: cannot load ' + n + ': ' + (e && e.message ? e.message : e));
        }).then(function() { finished(n); });
      };
      // What the program waits for is asked for first (the browser opens a few connections at a time).
      var started = first.map(one);
      enqueue(menu, false);
      enqueue(names.filter(function(n) { return splash[n]; }), false);
      // The backend calls it once the game's first screen is drawn whole: the
      // sound effects come then (the music once a game has started).
      assets.afterFirstFrame = function() {
        startAudio();
        enqueue(names.filter(function(n) { return isSound(n) && (!latecomers[n] || stage >= 2); }), false);
      };
      return Promise.all(started);
    }).then(function() {
      Module['mergefallAssets'] = assets;
    });
  };

  // Loading starts at once; the program waits for the files it reads before main.
  var loading = loadAll();
  var preRun = Module['preRun'] || [];
  if (typeof preRun === 'function') preRun = [preRun];
  preRun.push(function() {
    addRunDependency('mergefall-assets');
    loading.then(function() {
      var data = Module['mergefallAssets'].data;
      for (var name in data) {
        var path = '/assets/' + name;
        FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
        FS.writeFile(path, data[name]);
      }
      Module['mergefallAssets'].data = {};
      removeRunDependency('mergefall-assets');
    }, function(e) {
      failed('The game could not be loaded (' + (e && e.message ? e.message : e) + ').' +
             ' Check the connection and reload.');
      console.error('mergefall: ' + e);
    });
  });
  Module['preRun'] = preRun;
})();
