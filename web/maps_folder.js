// The maps folder: /maps in the program's file system, the current
// directory of the game, kept in the browser's IndexedDB. Whatever the game
// writes or removes there is stored back as soon as it yields.
Module.keppuMaps = {
  ready: false,
  dirty: false,
  syncing: false,

  names() {
    return FS.readdir('/maps').filter((name) => {
      if (!/\.map$/i.test(name)) return false;
      return FS.isFile(FS.stat('/maps/' + name).mode);
    }).sort();
  },

  read(name) {
    try {
      return FS.readFile('/maps/' + name);
    } catch (error) {
      return null;
    }
  },

  write(name, bytes) {
    FS.writeFile('/maps/' + name, bytes);
    this.changed();
  },

  changed() {
    // Reading the folder in at start writes it too: nothing to store.
    if (this.dirty || !this.ready) return;
    this.dirty = true;
    setTimeout(() => this.persist(), 0);
  },

  persist() {
    if (this.syncing) return;
    this.dirty = false;
    this.syncing = true;
    FS.syncfs(false, (error) => {
      this.syncing = false;
      if (error && Module.onMapsUnavailable) Module.onMapsUnavailable(error);
      if (this.dirty) this.persist();
      if (Module.onMapsChanged) Module.onMapsChanged();
    });
  },
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const maps = Module.keppuMaps;
  FS.mkdir('/maps');
  FS.mount(IDBFS, {}, '/maps');
  FS.chdir('/maps');
  const inMaps = (path) => typeof path === 'string' && path.startsWith('/maps/');
  const close = FS.close;
  FS.close = function (stream) {
    const result = close.apply(this, arguments);
    if (inMaps(stream.path) && (stream.flags & 3) !== 0) maps.changed();
    return result;
  };
  for (const name of ['rename', 'unlink']) {
    const original = FS[name];
    FS[name] = function (path) {
      const result = original.apply(this, arguments);
      if (inMaps(path.startsWith('/') ? path : FS.cwd() + '/' + path)) maps.changed();
      return result;
    };
  }
  addRunDependency('maps');
  FS.syncfs(true, (error) => {
    if (error && Module.onMapsUnavailable) Module.onMapsUnavailable(error);
    maps.ready = true;
    removeRunDependency('maps');
  });
});
