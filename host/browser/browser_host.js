// The page around the game (an Emscripten JS library; the C++ declarations
// are in BrowserPageGlue.h): leaving the page after the exit prompt's yes,
// opening addresses, the address's parameters, and window.mergefall for
// scripts that drive the page:
//   mergefall.dump()               the automation dump, a JSON string
//   mergefall.overlay()            what the host shows over the game (the exit
//                                  prompt, the review prompt's demo card, a demo
//                                  advertisement), a JSON string
//   mergefall.frames()             game frames since the launch
//   mergefall.designToClient(x, y) where a design point (768 x 1024, y up) is
//                                  on the page, in CSS pixels of the viewport
//   mergefall.gameArea()           the game area in CSS pixels of the viewport
// and, only in a page driven by automation (navigator.webdriver; a player's
// browser never says so):
//   mergefall.automation({rate, play})  the game's clock `rate` (1 to 16) times
//                                  faster, in the same 1/60 s frames; `play`
//                                  starts the built-in player, without it
//                                  the player stops
//   mergefall.demo()               {drops, games} the built-in player made

var LibraryMergefallHost = {
  $MFHost: {
    closed: null,

    // Yes on a page opened on its own (nothing to go back to): the game
    // sleeps behind a notice in its own colours until the player wants it again.
    showClosed: function() {
      if (!MFHost.closed) {
        var box = document.createElement('div');
        box.id = 'closed-notice';
        box.className = 'overlay';
        var card = document.createElement('div');
        card.className = 'card';
        var text = document.createElement('p');
        text.textContent = 'Thanks for playing! You can close this tab.';
        var again = document.createElement('button');
        again.type = 'button';
        again.className = 'yes';
        again.textContent = 'Play again';
        again.addEventListener('click', function() {
          box.hidden = true;
          Module['_mf_on_visibility'](0);
        });
        card.appendChild(text);
        card.appendChild(again);
        box.appendChild(card);
        document.body.appendChild(box);
        MFHost.closed = box;
        // The back key while the notice is up does nothing to the sleeping game.
        Module['mergefallOverlayBack'] = function() { return !MFHost.closed.hidden; };
      }
      Module['_mf_on_visibility'](1);
      MFHost.closed.hidden = false;
    }
  },

  // The screen on top changed: the page's own notices follow it.
  mf_screen_shown: function(name) {
    window.dispatchEvent(new CustomEvent('mergefall-screen', {detail: UTF8ToString(name)}));
  },

  mf_page_param: function(name) {
    try {
      var value = new URLSearchParams(location.search).get(UTF8ToString(name));
      return value === null ? 0 : allocateUTF8(value);
    } catch (e) {
      return 0;
    }
  },

  mf_leave_page: function() {
    var leave = Module['mergefallLeavePage'];
    if (leave) leave(MFHost.showClosed); else MFHost.showClosed();
  },

  mf_open_url: function(url) {
    try {
      window.open(UTF8ToString(url), '_blank', 'noopener');
      return 1;
    } catch (e) {
      return 0;
    }
  },

  mf_prefers_reduced_motion: function() {
    return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
  },

  mf_page_ready__deps: ['$MF'],
  mf_page_ready: function() {
    var canvas = Module['canvas'] || document.getElementById('game');
    // The game area in CSS pixels, as the last frame placed it.
    var area = function() {
      var r = canvas.getBoundingClientRect();
      var a = MF.area || {x: 0, y: 0, w: canvas.width, h: canvas.height};
      var kx = r.width / canvas.width, ky = r.height / canvas.height;
      return {'x': r.left + a.x * kx, 'y': r.top + a.y * ky, 'width': a.w * kx, 'height': a.h * ky};
    };
    var api = window['mergefall'] = {
      'dump': function() { return UTF8ToString(Module['_mf_dump']()); },
      'overlay': function() { return UTF8ToString(Module['_mf_overlay']()); },
      'frames': function() { return Module['_mf_frames_since_launch'](); },
      'gameArea': area,
      'designToClient': function(x, y) {
        var a = area();
        return {'x': a.x + x * a.width / 768, 'y': a.y + (1024 - y) * a.height / 1024};
      }
    };
    if (navigator.webdriver === true) {
      api['automation'] = function(o) {
        o = o || {};
        Module['_mf_automation'](Math.max(1, Math.min(16, Math.round(Number(o['rate']) || 1))), o['play'] ? 1 : 0);
      };
      api['demo'] = function() { return {'drops': Module['_mf_demo_drops'](), 'games': Module['_mf_demo_games']()}; };
    }
    window.dispatchEvent(new Event('mergefall-ready'));
  }
};

autoAddDeps(LibraryMergefallHost, '$MFHost');
mergeInto(LibraryManager.library, LibraryMergefallHost);
