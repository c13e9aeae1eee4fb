// Runs before the program (an Emscripten --pre-js): fetches every file of the
// asset folder, listed in asset-list.json next to the page, so that the
// engine finds picture sizes, fonts and sounds at once, as it does on disk.
// Pictures become decoded images, sounds decoded Web Audio buffers, fonts
// page fonts; every other file (particle descriptions) is written to the
// program's file system under /assets. A file that cannot be loaded is left
// out and named on the console; the game then treats it as missing.
// Progress and failure show in the page's #status element, if it has one.

(function() {
  var base = 'assets/';
  var status = function(text) {
    var el = typeof document !== 'undefined' && document.getElementById('status');
    if (el) el.textContent = text;
  };
  var kind = function(name) {
    var ext = name.substring(name.lastIndexOf('.') + 1).toLowerCase();
    if (/^(png|jpe?g|gif|webp)$/.test(ext)) return 'image';
    if (/^(mp3|ogg|wav|m4a)$/.test(ext)) return 'sound';
    if (/^(ttf|otf|woff2?)$/.test(ext)) return 'font';
    return 'file';
  };
  var url = function(name) { return base + name.split('/').map(encodeURIComponent).join('/'); };
  var bytes = function(name) {
    return fetch(url(name)).then(function(r) {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      return r.arrayBuffer();
    });
  };
  var fontFamily = function(name) { return 'mergefall-' + name.replace(/[^A-Za-z0-9]/g, '-'); };

  var load = function(assets, name) {
    switch (kind(name)) {
    case 'image':
      return new Promise(function(resolve, reject) {
        var img = new Image();
        img.onload = function() { assets.images[name] = img; resolve(); };
        img.onerror = function() { reject(new Error('not a picture')); };
        img.src = url(name);
      });
    case 'sound':
      return bytes(name).then(function(data) {
        if (!assets.audio) return;
        // The callback form also works where decodeAudioData returns no promise.
        return new Promise(function(resolve, reject) {
          assets.audio.decodeAudioData(data, function(buffer) { assets.sounds[name] = buffer; resolve(); },
                                       function(e) { reject(e || new Error('cannot decode')); });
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
      return bytes(name).then(function(data) {
        var path = '/assets/' + name;
        FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
        FS.writeFile(path, new Uint8Array(data));
      });
    }
  };

  var loadAll = function() {
    var AudioContextType = window.AudioContext || window.webkitAudioContext;
    var assets = {files: {}, images: {}, sounds: {}, fonts: {}, audio: null};
    try {
      if (AudioContextType) assets.audio = new AudioContextType();
    } catch (e) {
      console.warn('mergefall: no sound: ' + e);
    }
    return fetch('asset-list.json').then(function(r) {
      if (!r.ok) throw new Error('asset-list.json: HTTP ' + r.status);
      return r.json();
    }).then(function(list) {
      var done = 0;
      status('Loading\u2026 0%');
      return Promise.all(list.map(function(name) {
        return load(assets, name).then(function() {
          assets.files[name] = true;
        }, function(e) {
          console.warn('mergefall: cannot load ' + name + ': ' + (e && e.message ? e.message : e));
        }).then(function() {
          done++;
          status('Loading\u2026 ' + Math.floor(done * 100 / list.length) + '%');
        });
      }));
    }).then(function() {
      Module['mergefallAssets'] = assets;
    });
  };

  var preRun = Module['preRun'] || [];
  if (typeof preRun === 'function') preRun = [preRun];
  preRun.push(function() {
    addRunDependency('mergefall-assets');
    loadAll().then(function() {
      removeRunDependency('mergefall-assets');
    }, function(e) {
      status('The game could not be loaded (' + (e && e.message ? e.message : e) + ').' +
             ' Check the connection and reload.');
      console.error('mergefall: ' + e);
    });
  });
  Module['preRun'] = preRun;
})();
