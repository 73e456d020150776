// The bar under the screen: the maps of the folder (a click downloads one)
// and the upload of .map files into it, byte for byte.

function makeMapsPanel() {
  const panel = {
    list: document.getElementById('map-list'),
    status: document.getElementById('map-status'),
    upload: document.getElementById('map-upload'),

    say(text) { this.status.textContent = text; },

    refresh() {
      const folder = Module.keppuMaps;
      if (!folder || !folder.ready) return;
      const names = folder.names();
      this.list.textContent = '';
      for (const name of names) {
        const item = document.createElement('li');
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = name;
        button.title = 'Lataa ' + name + ' koneelle';
        button.dataset.map = name;
        button.addEventListener('click', () => { this.download(name); button.blur(); });
        item.append(button);
        this.list.append(item);
      }
      if (names.length === 0) this.list.textContent = '(ei karttoja)';
    },

    download(name) {
      const bytes = Module.keppuMaps.read(name);
      if (!bytes) return;
      const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      const link = document.createElement('a');
      link.href = url;
      link.download = name;
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 10000);
    },

    async take(files) {
      const done = [];
      const refused = [];
      for (const file of files) {
        const name = file.name;
        // The game lists a map only by a name of at most eight characters
        // before ".map".
        if (!/^[^/\\.]{1,8}\.map$/i.test(name)) {
          refused.push(name);
          continue;
        }
        Module.keppuMaps.write(name, new Uint8Array(await file.arrayBuffer()));
        done.push(name);
      }
      let text = done.length ? 'Tuotu: ' + done.join(', ') + '.' : '';
      if (refused.length)
        text += (text ? ' ' : '') + 'Ei tuotu (nimessä enintään 8 merkkiä ja pääte .map): ' + refused.join(', ') + '.';
      this.say(text);
      Module.keppuMaps.persist();
      this.refresh();
    },
  };

  document.getElementById('map-upload-button').addEventListener('click', (e) => {
    panel.upload.click();
    e.currentTarget.blur();
  });
  panel.upload.addEventListener('change', () => {
    const files = [...panel.upload.files];
    panel.upload.value = '';
    panel.take(files);
  });
  return panel;
}
