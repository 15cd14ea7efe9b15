// Starts the game in the page: its arguments from the address, the profile folder read back from the browser's
// storage before main runs, full screen and a held orientation on the first touch where the browser allows.
// Address parameters: each `arg=` is one argument of the game (as on the command line); `fresh=1` forgets the
// stored profile first. Without a server address among them the game uses this page's own server.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const args = ['--assets', '/assets', '--data-dir', '/data'].concat(params.getAll('arg'));
  if (!args.some((a) => a.startsWith('serverFolderUrl='))) {
    const base = new URL('orvo/', location.href).href;
    args.push('--set', 'serverFolderUrl=' + base, '--set', 'imageFolderUrl=' + base + 'images/',
              '--set', 'privacyPolicyUrl=' + base + 'privacy-policy.html',
              '--set', 'termsOfUseUrl=' + base + 'terms-of-use.html');
  }
  const status = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  window.soccerTimes = { pageStart: performance.timeOrigin, scriptStart: performance.now() };

  window.Module = {
    canvas,
    arguments: args,
    print: (text) => console.log(text),
    // The game's log goes to standard error; only its error lines are the console's errors.
    printErr: (text) => (text.startsWith('error: ') ? console.error : console.warn)(text),
    setStatus: (text) => { if (text) status.textContent = text; },
    preRun: [() => {
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      addRunDependency('profile');
      const read = () => FS.syncfs(true, (err) => {
        if (err) console.error('soccer: cannot read the profile back from the browser storage: ' + err);
        window.soccerTimes.profileRead = performance.now();
        removeRunDependency('profile');
      });
      if (params.get('fresh') === '1') {
        // The stored copy goes first: read, empty the folder, write the empty folder back.
        FS.syncfs(true, () => {
          for (const name of FS.readdir('/data')) if (name !== '.' && name !== '..') FS.unlink('/data/' + name);
          FS.syncfs(false, read);
        });
        // Only this load starts afresh: a reload keeps what the game stored since.
        params.delete('fresh');
        const rest = params.toString();
        history.replaceState(null, '', location.pathname + (rest ? '?' + rest : '') + location.hash);
      } else {
        read();
      }
    }],
    onRuntimeInitialized: () => {
      window.soccerTimes.runtimeReady = performance.now();
      status.remove();
    },
  };

  window.soccerState = () => JSON.parse(Module.UTF8ToString(Module._soccer_state()));
  window.soccerPrefInt = (key, def) => Module.ccall('soccer_pref_int', 'number', ['string', 'number'], [key, def || 0]);
  window.soccerPrefString = (key) => Module.ccall('soccer_pref_string', 'string', ['string'], [key]);

  // Full screen and a held orientation only on a touch screen and only from a gesture, as browsers require. The
  // request waits until the game's frame has handled the touch: a tap that opens an address needs the gesture
  // for its new tab, and the request would use it up first. A touch whose gesture went that way asks again next.
  let screenTaken = false;
  const takeScreen = () => {
    if (screenTaken || !matchMedia('(pointer: coarse)').matches || params.get('fullscreen') === '0') return;
    const root = document.documentElement;
    if (!root.requestFullscreen || document.fullscreenElement) return;
    if (navigator.userActivation && !navigator.userActivation.isActive) return;
    root.requestFullscreen({ navigationUI: 'hide' }).then(() => {
      screenTaken = true;
      // 'any' keeps turning the phone free (portrait and landscape layouts) while the screen is the game's.
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('any');
    }).catch(() => {});
  };
  canvas.addEventListener('touchend', () => requestAnimationFrame(() => requestAnimationFrame(takeScreen)),
                          { passive: true });
  // No double-tap zoom and no long-press menu anywhere on the page.
  document.addEventListener('dblclick', (e) => e.preventDefault(), { passive: false });
  document.addEventListener('gesturestart', (e) => e.preventDefault(), { passive: false });
})();

// The named object's rect in CSS pixels from the top left {x, y, w, h}, or null (the page's tests tap it).
window.soccerRect = (name) => {
  const text = Module.ccall('soccer_rect', 'string', ['string'], [name]);
  if (!text) return null;
  const [x, y, w, h] = text.split(' ').map(Number);
  const ratio = Module.canvas.width / Module.canvas.getBoundingClientRect().width;
  return { x: x / ratio, y: (Module.canvas.height - y - h) / ratio, w: w / ratio, h: h / ratio };
};

// A world point on the screen in CSS pixels from the top left {x, y}, or null without a camera.
window.soccerWorldToScreen = (x, y, z) => {
  const text = Module.ccall('soccer_world_to_screen', 'string', ['number', 'number', 'number'], [x, y, z]);
  if (!text) return null;
  const [px, py] = text.split(' ').map(Number);
  const ratio = Module.canvas.width / Module.canvas.getBoundingClientRect().width;
  return { x: px / ratio, y: (Module.canvas.height - py) / ratio };
};

// The named joystick's axes [h, v], or null.
window.soccerJoystick = (name) => {
  const text = Module.ccall('soccer_joystick', 'string', ['string'], [name]);
  return text ? text.split(' ').map(Number) : null;
};
