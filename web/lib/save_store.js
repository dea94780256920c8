// The save folder in the browser's IndexedDB (a --pre-js of the game).
//
// The game keeps its save (the SQLite file, the preferences) in an ordinary folder of the
// in-memory file system. Before the game starts, the folder is filled from IndexedDB; the
// game's platform layer (src/platform/web/save_store.cpp) then asks for a copy of the folder
// after every committed step. A copy is read from the folder in one go, at an instant when no
// step is half written, and stored in one IndexedDB transaction that replaces the previous
// copy: closing the tab at any instant leaves the last whole copy, never a mix of two.
//
// (Written for this emscripten's JS optimiser, which mangles destructuring: none is used.)
//
// Without IndexedDB (private browsing in some browsers, storage switched off) the folder is
// made read-only, so the game's own boot finds the save unusable and shows its save screen.
(function () {
  'use strict';
  const dataHome = '/villa-data';
  const folder = dataHome + '/escape-villa';  // what the game finds through XDG_DATA_HOME
  const databaseName = 'villa-save';
  const storeName = 'files';
  // A rollback journal exists exactly while a step is being written.
  const halfWritten = (name) => name.endsWith('-journal');

  const save = {
    folder: folder,
    available: false,
    lastError: '',
    database: null,
  };
  Module['villaSave'] = save;

  function openDatabase() {
    return new Promise((resolve, reject) => {
      let request;
      try {
        request = indexedDB.open(databaseName, 1);
      } catch (e) {
        reject(e);
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore(storeName);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error('the save is held open by another tab'));
    });
  }

  function readAll(database) {
    return new Promise((resolve, reject) => {
      const files = [];
      const tx = database.transaction(storeName, 'readonly');
      const cursor = tx.objectStore(storeName).openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) return;
        files.push({name: String(c.key), bytes: c.value});
        c.continue();
      };
      tx.oncomplete = () => resolve(files);
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error || new Error('reading the save was aborted'));
    });
  }

  function describe(e) {
    return e ? (e.name ? e.name + ': ' + e.message : String(e)) : 'unknown error';
  }

  function notifyChanged(path) {
    if (typeof path === 'string' && path.startsWith(folder + '/') && Module['_villa_save_changed'])
      Module['_villa_save_changed']();
  }

  // Every step the game commits ends by deleting its journal; preferences are renamed into
  // place; anything else written in the folder is closed. Each of these asks for a copy.
  function watchFolder() {
    const unlink = FS.unlink, rename = FS.rename, close = FS.close;
    FS.unlink = function (path) {
      const r = unlink.apply(this, arguments);
      notifyChanged(path);
      return r;
    };
    FS.rename = function (from, to) {
      const r = rename.apply(this, arguments);
      notifyChanged(to);
      return r;
    };
    FS.close = function (stream) {
      const written = stream && (stream.flags & 3) !== 0;  // opened for writing
      const path = stream && stream.path;
      const r = close.apply(this, arguments);
      if (written) notifyChanged(path);
      return r;
    };
  }

  // Whether the folder, as it is now, holds only committed steps.
  save.committed = function () {
    return !FS.readdir(folder).some(halfWritten);
  };

  // Reads the folder now and stores it as the one copy; `done(ok)` once it is stored or failed.
  save.write = function (done) {
    const files = [];
    try {
      for (const name of FS.readdir(folder)) {
        if (name === '.' || name === '..' || halfWritten(name)) continue;
        const path = folder + '/' + name;
        if (!FS.isFile(FS.stat(path).mode)) continue;
        files.push({name: name, bytes: FS.readFile(path)});  // a copy: later steps do not change it
      }
    } catch (e) {
      save.lastError = describe(e);
      setTimeout(() => done(false), 0);
      return;
    }
    let finished = false;
    const finish = (ok, error) => {
      if (finished) return;
      finished = true;
      if (!ok) save.lastError = describe(error);
      done(ok);
    };
    try {
      const tx = save.database.transaction(storeName, 'readwrite');
      const store = tx.objectStore(storeName);
      store.clear();
      files.forEach((file) => store.put(file.bytes, file.name));
      tx.oncomplete = () => finish(true);
      tx.onerror = (event) => {
        finish(false, tx.error);
        event.preventDefault();
      };
      tx.onabort = () => finish(false, tx.error || new Error('the copy was aborted'));
    } catch (e) {
      setTimeout(() => finish(false, e), 0);
    }
  };

  // While the storage refuses copies the game must not take steps it cannot keep.
  save.setWritable = function (writable) {
    try {
      FS.chmod(folder, writable ? 0o755 : 0o555);
    } catch (e) {
      console.error('save: cannot change the folder: ' + describe(e));
    }
  };

  // The save is read while the browser still compiles the program; it goes into the folder
  // once the file system is there. (A failure is answered there, not as an unhandled one now.)
  const reading = openDatabase().then((database) => readAll(database).then((files) => ({database: database, files: files})));
  reading.catch(() => {});

  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(function () {
    ENV['XDG_DATA_HOME'] = dataHome;
    FS.mkdirTree(folder);
    addRunDependency('villa-save');
    reading
      .then((read) => {
        const database = read.database;
        read.files.forEach((file) => {
          if (file.name.includes('/') || file.name === '.' || file.name === '..') return;  // not ours
          FS.writeFile(folder + '/' + file.name, file.bytes);
        });
        save.database = database;
        save.available = true;
        watchFolder();
      })
      .catch((e) => {
        save.lastError = describe(e);
        console.error('save: the browser keeps no storage for this page (' + save.lastError + ')');
        FS.chmod(folder, 0o555);
      })
      .finally(() => removeRunDependency('villa-save'));
  });
})();
