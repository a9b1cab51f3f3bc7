// Runs inside the game's script before the game starts. The save folder /save lives on IndexedDB
// (per origin): it is read in before main() runs and written back after each store flush, one write
// at a time (a flush during a write is folded into one more write after it).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('cw-saves');
  FS.syncfs(true, function (err) {
    if (err) console.warn('cartwhistle: saved settings could not be read from the browser: ' + err);
    removeRunDependency('cw-saves');
  });
});

Module['cwSavesWritten'] = 0;
(function () {
  var writing = false;
  var again = false;
  // True while a write to IndexedDB is under way or queued.
  Module['cwSavesPending'] = function () {
    return writing || again;
  };
  Module['cwSyncSaves'] = function () {
    if (writing) {
      again = true;
      return;
    }
    writing = true;
    FS.syncfs(false, function (err) {
      writing = false;
      if (err) console.warn('cartwhistle: saved settings could not be written to the browser: ' + err);
      else Module['cwSavesWritten']++;
      if (again) {
        again = false;
        Module['cwSyncSaves']();
      }
    });
  };
})();
