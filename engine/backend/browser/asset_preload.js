// The page's loader, written into index.html by the build so that it starts
// with the page, side by side with the program's own download and
// compilation. It loads the game's files, listed in asset-list.json next to
// the page with every picture's design size, so the engine knows every
// picture's size at once, as it does on disk.
// The program starts as soon as what the splash screen needs is in (its two
// pictures, the font, the particle descriptions). The other pictures and the
// sounds are asked for once the splash's first frame is drawn, so that
// neither their requests nor the sound's start-up stand between the page and
// that frame; they arrive while the splash shows, and are drawn or played
// from then on.
// Pictures come as WebP under the game's own names (NAME.png is fetched as
// 1x/NAME.webp, or as 2x/NAME.webp where the screen has 1.5 pixels or more
// per design unit and a dense version exists) and become decoded images;
// sounds become decoded Web Audio buffers, fonts page fonts; every other file
// is written to the program's file system under /assets. A file that cannot
// be loaded is left out and named on the console; the game then treats it as
// missing. Progress and failure show on the page's loading screen (#status).

(function() {
  var base = 'assets/';
  // What the splash screen draws: the program waits for these.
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

  var load = function(assets, name, dense) {
    switch (kind(name)) {
    case 'image':
      // Decoded off the main thread where the browser can.
      return get(url((dense[name] ? '2x/' : '1x/') + name.replace(/\.png$/i, '.webp'))).then(function(r) {
        return r.blob();
      }).then(function(blob) {
        if (window.createImageBitmap) return createImageBitmap(blob);
        return new Promise(function(resolve, reject) {
          var img = new Image();
          img.onload = function() { resolve(img); };
          img.onerror = function() { reject(new Error('not a picture')); };
          img.src = URL.createObjectURL(blob);
        });
      }).then(function(picture) {
        assets.images[name] = picture;
        assets.arrived = true;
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
      return bytes(name).then(function(data) {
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

  var loadAll = function() {
    var assets = {files: {}, sizes: {}, images: {}, sounds: {}, fonts: {}, audio: null, density: 1, pending: 0,
                  onSound: null, data: {}};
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
      }
      // Every listed file exists for the game from the start; pictures have their size.
      names.forEach(function(n) {
        assets.files[n] = true;
        if (list.files[n]) assets.sizes[n] = list.files[n];
      });
      var first = names.filter(function(n) { return splash[n] || (kind(n) !== 'image' && kind(n) !== 'sound'); });
      var rest = names.filter(function(n) { return first.indexOf(n) < 0; });
      var done = 0;
      var one = function(n) {
        return load(assets, n, dense).catch(function(e) {
          delete assets.files[n];
          console.warn('mergefall: cannot load ' + n + ': ' + (e && e.message ? e.message : e));
        }).then(function() { progress(++done / first.length); });
      };
      // The game knows from the start that these are still on their way.
      assets.pending = rest.length;
      var loadRest = function() {
        startAudio();
        rest.forEach(function(n) {
          load(assets, n, dense).catch(function(e) {
            delete assets.files[n];
            console.warn('mergefall: cannot load ' + n + ': ' + (e && e.message ? e.message : e));
          }).then(function() { assets.pending--; });
        });
      };
      // The backend calls it once the game's first frame is drawn.
      assets.afterFirstFrame = loadRest;
      return Promise.all(first.map(one));
    }).then(function() {
      Module['mergefallAssets'] = assets;
    });
  };

  // Loading starts at once; the program waits for the splash's files before main.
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
