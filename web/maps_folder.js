// The maps folder: /maps in the program's file system, the game's current
// directory, kept in the browser's IndexedDB one record per map. A change
// the game makes to one file stores or removes that one record, so no tab's
// copy ever replaces what another tab stored; a tab tells the others which
// map it changed, and they read that map in again before their game goes on.
// The records keep the form of Emscripten's IDBFS, which kept the folder
// before, so the maps stored then are still there.
(function () {
  const DIR = '/maps';
  const DB_NAME = '/maps';
  const DB_VERSION = 21;
  const STORE = 'FILE_DATA';
  const FILE_MODE = 0o100644;
  const CHANNEL = 'keppu-maps';

  // A name in the folder that may be a map: a plain name ending in .map,
  // not hidden (a save writes its new file under a hidden name first).
  const isMapName = (name) => /^[^./][^/]*\.map$/i.test(name);
  const keyOf = (name) => DIR + '/' + name;
  // The map name of an absolute or folder-relative path; '' for others.
  function mapNameOf(path) {
    if (typeof path !== 'string') return '';
    const full = path.startsWith('/') ? path : FS.cwd() + '/' + path;
    const name = full.startsWith(DIR + '/') ? full.slice(DIR.length + 1) : '';
    return isMapName(name) ? name : '';
  }

  const sameBytes = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);

  function done(request) {
    return new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  function committed(transaction) {
    return new Promise((resolve, reject) => {
      transaction.oncomplete = () => resolve();
      transaction.onabort = transaction.onerror = () => reject(transaction.error || new Error('aborted'));
    });
  }

  function openDatabase() {
    if (typeof indexedDB === 'undefined') return Promise.reject(new Error('no IndexedDB'));
    const request = indexedDB.open(DB_NAME, DB_VERSION);
    request.onupgradeneeded = () => {
      const db = request.result;
      const store = db.objectStoreNames.contains(STORE) ? request.transaction.objectStore(STORE) : db.createObjectStore(STORE);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    return done(request);
  }

  // The stored maps, name -> bytes: all of them, or those of names.
  async function readStored(db, names) {
    const transaction = db.transaction([STORE], 'readonly');
    const store = transaction.objectStore(STORE);
    const stored = new Map();
    const take = (key, record) => {
      const name = key.slice(DIR.length + 1);
      if (!key.startsWith(DIR + '/') || !isMapName(name) || !record || !(record.contents instanceof Uint8Array)) return;
      if (record.mode !== undefined && (record.mode & 0o170000) !== 0o100000) return;
      stored.set(name, record.contents);
    };
    if (names) {
      const records = await Promise.all(names.map((name) => done(store.get(keyOf(name)))));
      names.forEach((name, i) => take(keyOf(name), records[i]));
    } else {
      const [keys, records] = await Promise.all([done(store.getAllKeys()), done(store.getAll())]);
      keys.forEach((key, i) => typeof key === 'string' && take(key, records[i]));
    }
    return stored;
  }

  const folder = {
    ready: false,
    db: null,          // null: the maps live in this tab only
    channel: null,
    clock: 0,          // counts this tab's changes of the folder
    touched: new Map(),  // name -> the clock at its last change here
    reading: 0,        // reads of stored maps not yet applied
    waiters: [],       // called once none is left
    applying: false,   // the folder is written from the store, not by the game

    names() {
      return FS.readdir(DIR).filter((name) => isMapName(name) && FS.isFile(FS.stat(keyOf(name)).mode)).sort();
    },

    read(name) {
      if (!isMapName(name)) return null;
      try {
        return FS.readFile(keyOf(name));
      } catch (error) {
        return null;
      }
    },

    // Writes or removes the folder's copy of a map without counting it as
    // a change of the game's.
    place(name, bytes) {
      this.applying = true;
      try {
        if (bytes) {
          FS.writeFile(keyOf(name), bytes);
          FS.chmod(keyOf(name), FILE_MODE & 0o777);
        } else if (this.read(name)) {
          FS.unlink(keyOf(name));
        }
      } finally {
        this.applying = false;
      }
    },

    // The game wrote or removed the map name: its record follows at once,
    // in this tab's order of changes.
    changed(name) {
      if (this.applying || !this.ready) return;
      this.touched.set(name, ++this.clock);
      if (!this.db) return;
      const bytes = this.read(name);
      // Called from inside the game's file calls: a failure is told, never thrown.
      let transaction;
      try {
        transaction = this.db.transaction([STORE], 'readwrite');
        const store = transaction.objectStore(STORE);
        if (bytes) store.put({ timestamp: new Date(), mode: FILE_MODE, contents: bytes }, keyOf(name));
        else store.delete(keyOf(name));
      } catch (error) {
        this.unavailable(error);
        return;
      }
      committed(transaction).then(() => this.tell(name), (error) => this.unavailable(error));
    },

    tell(name) {
      if (this.channel) this.channel.postMessage({ name });
      if (Module.onMapsChanged) Module.onMapsChanged();
    },

    unavailable(error) {
      if (Module.onMapsUnavailable) Module.onMapsUnavailable(error);
    },

    // Reads the stored maps in again (all, or those of names) and puts them
    // in the folder, except those this tab has changed since the read began:
    // its own later change is the one stored last.
    reread(names) {
      if (!this.db) return;
      const since = this.clock;
      ++this.reading;
      readStored(this.db, names).then((stored) => {
        const candidates = names || [...new Set([...stored.keys(), ...this.names()])];
        for (const name of candidates) {
          if ((this.touched.get(name) || 0) > since) continue;
          const bytes = stored.get(name) || null;
          const here = this.read(name);
          if (bytes ? !here || !sameBytes(here, bytes) : here) this.place(name, bytes);
        }
      }, (error) => this.unavailable(error)).finally(() => {
        if (--this.reading > 0) return;
        if (Module.onMapsChanged) Module.onMapsChanged();
        for (const waiter of this.waiters.splice(0)) waiter();
      });
    },

    settled() { return this.reading === 0; },
    whenSettled(callback) {
      if (this.settled()) callback();
      else this.waiters.push(callback);
    },

    // What is stored now: the names of the maps.
    async storedNames() {
      if (!this.db) return this.names();
      return [...(await readStored(this.db, null)).keys()].sort();
    },

    // Stores an upload as the map name; resolves once it is stored (then
    // the folder and the other tabs have it too).
    async keep(name, bytes) {
      this.touched.set(name, ++this.clock);
      if (this.db) {
        const transaction = this.db.transaction([STORE], 'readwrite');
        transaction.objectStore(STORE).put({ timestamp: new Date(), mode: FILE_MODE, contents: bytes }, keyOf(name));
        await committed(transaction);
      }
      this.place(name, bytes);
      this.tell(name);
    },

    // Connects to the store and reads every map in; the game starts after.
    async start() {
      try {
        this.db = await openDatabase();
        const stored = await readStored(this.db, null);
        stored.forEach((bytes, name) => this.place(name, bytes));
        this.db.onclose = () => {
          this.db = null;
          this.unavailable(new Error('IndexedDB closed'));
        };
        if (typeof BroadcastChannel !== 'undefined') {
          this.channel = new BroadcastChannel(CHANNEL);
          this.channel.onmessage = (e) => {
            if (e.data && isMapName(e.data.name)) this.reread([e.data.name]);
          };
        }
        // A tab that slept or was put away may have missed a word.
        document.addEventListener('visibilitychange', () => {
          if (document.visibilityState === 'visible') this.reread(null);
        });
        window.addEventListener('pageshow', (e) => { if (e.persisted) this.reread(null); });
      } catch (error) {
        this.db = null;
        this.unavailable(error);
      }
      this.ready = true;
    },
  };

  Module.keppuMaps = folder;
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(DIR);
    FS.chdir(DIR);
    const close = FS.close;
    FS.close = function (stream) {
      const name = mapNameOf(stream.path);
      const written = (stream.flags & 3) !== 0;
      const result = close.apply(this, arguments);
      if (name && written) folder.changed(name);
      return result;
    };
    const rename = FS.rename;
    FS.rename = function (from, to) {
      const result = rename.apply(this, arguments);
      const gone = mapNameOf(from), now = mapNameOf(to);
      if (gone && gone !== now) folder.changed(gone);
      if (now) folder.changed(now);
      return result;
    };
    const unlink = FS.unlink;
    FS.unlink = function (path) {
      const result = unlink.apply(this, arguments);
      const name = mapNameOf(path);
      if (name) folder.changed(name);
      return result;
    };
    addRunDependency('maps');
    folder.start().then(() => removeRunDependency('maps'));
  });
})();
