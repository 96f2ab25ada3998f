// Built into poemgrid.js (emcc --pre-js). The writable directory /data lives in the browser's
// IndexedDB: it is read back before the game starts, and copied out after anything under it
// was written — once the game's frame is over, so a copy never holds half of a save — and when
// the page asks (it does when it is hidden). One copy runs at a time; a write during a copy
// makes another.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  var dataDir = '/data';
  var copying = false;
  var copyAgain = false;
  var timer = null;
  var waiting = [];
  var loaded = false;

  function settled() {
    var list = waiting;
    waiting = [];
    list.forEach(function (resolve) { resolve(); });
  }

  function copyOut() {
    if (!loaded) return;
    if (timer !== null) {
      clearTimeout(timer);
      timer = null;
    }
    if (copying) {
      copyAgain = true;
      return;
    }
    copying = true;
    FS.syncfs(false, function (error) {
      copying = false;
      if (error) Module['printErr']('error web: progress could not be kept in the browser (' + error + ')');
      if (copyAgain) {
        copyAgain = false;
        copyOut();
      } else {
        settled();
      }
    });
  }

  function written(path) {
    if (typeof path === 'string' && path !== dataDir && path.indexOf(dataDir + '/') !== 0) return;
    if (timer === null && !copyAgain) timer = setTimeout(copyOut, 0);
  }

  function watch(name, pathOf) {
    var original = FS[name];
    FS[name] = function () {
      var result = original.apply(FS, arguments);
      written(pathOf.apply(null, arguments));
      return result;
    };
  }
  Module['poemgridSaveNow'] = copyOut;
  Module['poemgridWhenSaved'] = function () {
    return new Promise(function (resolve) {
      if (timer === null && !copying) resolve();
      else waiting.push(resolve);
    });
  };

  FS.mkdir(dataDir);
  FS.mount(IDBFS, {}, dataDir);
  addRunDependency('poemgrid-data');
  FS.syncfs(true, function (error) {
    if (error) Module['printErr']('warn web: no saved progress could be read from the browser (' + error + ')');
    // Only now: a copy made before the read would replace what was saved with nothing.
    loaded = true;
    watch('write', function (stream) { return stream && stream.path; });
    watch('unlink', function (path) { return path; });
    watch('rename', function (from) { return from; });
    watch('truncate', function (path) { return typeof path === 'string' ? path : undefined; });
    removeRunDependency('poemgrid-data');
  });
});
