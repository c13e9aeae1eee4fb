// The page around the game (an Emscripten JS library; the C++ declarations
// are in BrowserPageGlue.h): the exit prompt, the review prompt's demo card,
// opening addresses, the seed
// from the address, and window.mergefall for scripts that drive the page:
//   mergefall.dump()               the automation dump, a JSON string
//   mergefall.frames()             game frames since the launch
//   mergefall.designToClient(x, y) where a design point (768 x 1024, y up) is
//                                  on the page, in CSS pixels of the viewport

var LibraryMergefallHost = {
  $MFHost: {
    prompt: null,
    closed: null,
    review: null,

    // The back key (Escape or the back gesture) closes what the page shows
    // over the game: the closed notice stays, the prompt means no, the card closes.
    installBack: function() {
      Module['mergefallOverlayBack'] = function() {
        if (MFHost.closed && !MFHost.closed.hidden) return true;
        if (MFHost.review && !MFHost.review.hidden) {
          MFHost.review.hidden = true;
          return true;
        }
        if (!MFHost.prompt || MFHost.prompt.hidden) return false;
        MFHost.hidePrompt();
        return true;
      };
    },

    panel: function(id, title, buttons) {
      var box = document.createElement('div');
      box.id = id;
      box.className = 'overlay';
      var card = document.createElement('div');
      card.className = 'card';
      var heading = document.createElement('p');
      heading.textContent = title;
      card.appendChild(heading);
      var row = document.createElement('div');
      row.className = 'buttons';
      buttons.forEach(function(b) {
        var button = document.createElement('button');
        button.type = 'button';
        button.textContent = b.label;
        button.className = b.className;
        button.addEventListener('click', b.action);
        row.appendChild(button);
      });
      card.appendChild(row);
      box.appendChild(card);
      box.hidden = true;
      document.body.appendChild(box);
      return box;
    },

    hidePrompt: function() {
      if (MFHost.prompt) MFHost.prompt.hidden = true;
    },

    // Yes on a page opened on its own (nothing to go back to): the game
    // sleeps behind a notice until the player wants it again.
    showClosed: function() {
      if (!MFHost.closed) {
        MFHost.closed = MFHost.panel('closed-notice', 'Thanks for playing! You can close this tab.', [
          {label: 'Play again', className: 'yes', action: function() {
            MFHost.closed.hidden = true;
            Module['_mf_on_visibility'](0);
          }}
        ]);
      }
      Module['_mf_on_visibility'](1);
      MFHost.closed.hidden = false;
    }
  },

  mf_page_seed: function() {
    try {
      var seed = new URLSearchParams(location.search).get('seed');
      return seed === null ? 0 : allocateUTF8(seed);
    } catch (e) {
      return 0;
    }
  },

  mf_exit_prompt: function() {
    if (!MFHost.prompt) {
      MFHost.prompt = MFHost.panel('exit-prompt', 'Leave the game?', [
        {label: 'Yes', className: 'yes', action: function() {
          MFHost.hidePrompt();
          var leave = Module['mergefallLeavePage'];
          if (leave) leave(MFHost.showClosed); else MFHost.showClosed();
        }},
        {label: 'No', className: 'no', action: MFHost.hidePrompt}
      ]);
      MFHost.installBack();
    }
    MFHost.prompt.hidden = false;
  },

  // The store-review prompt, as the demo ads are shown: a small card, no store.
  mf_review_card: function() {
    if (!MFHost.review) {
      MFHost.review = MFHost.panel('review-card', 'Enjoying the game? \u2605\u2605\u2605\u2605\u2605', [
        {label: 'Close', className: 'no', action: function() { MFHost.review.hidden = true; }}
      ]);
      var note = document.createElement('small');
      note.textContent = 'Rate us - demo review prompt, no store is opened';
      MFHost.review.querySelector('.card').appendChild(note);
      MFHost.installBack();
    }
    MFHost.review.hidden = false;
  },

  mf_open_url: function(url) {
    try {
      window.open(UTF8ToString(url), '_blank', 'noopener');
      return 1;
    } catch (e) {
      return 0;
    }
  },

  mf_page_ready: function() {
    var status = document.getElementById('status');
    if (status) status.hidden = true;
    var canvas = Module['canvas'] || document.getElementById('game');
    window['mergefall'] = {
      'dump': function() { return UTF8ToString(Module['_mf_dump']()); },
      'frames': function() { return Module['_mf_frames_since_launch'](); },
      'designToClient': function(x, y) {
        var r = canvas.getBoundingClientRect();
        return {'x': r.left + x * r.width / 768, 'y': r.top + (1024 - y) * r.height / 1024};
      }
    };
    window.dispatchEvent(new Event('mergefall-ready'));
  }
};

autoAddDeps(LibraryMergefallHost, '$MFHost');
mergeInto(LibraryManager.library, LibraryMergefallHost);
