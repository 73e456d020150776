// The bar under the screen: the maps of the folder (a click downloads one)
// and the upload of .map files into it, byte for byte. An upload is checked
// whole before anything is stored: its name must be one the game's map list
// can show, its size within what the game's map reader reads, and its bytes
// a map that reader takes. The bar's texts are in page_texts.js.

// Why the game's map list could not show a file of this name ('' when it
// can): the list shows up to 8 characters before the extension, each as its
// byte, and the folder hands the game a name as UTF-8 bytes, so only the
// characters whose byte is their UTF-8 form, those of plain file names,
// come out as they went in.
function mapNameFault(name) {
  const match = /^(.*)\.map$/i.exec(name);
  if (!match) return pageText('mapExtension');
  const stem = match[1];
  if (!/^[A-Za-z0-9!#$%&'()\-@^_`{}~]*$/.test(stem)) return pageText('mapCharacters');
  if (stem.length === 0) return pageText('mapNoName');
  if (stem.length > 8) return pageText('mapTooLong');
  return '';
}

// A map's button in a list of maps, named for it; a click downloads the map
// (onClick does) and leaves the keys to the game again.
function mapButton(name, onClick) {
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = name;
  button.title = pageText('mapDownload', { name });
  button.addEventListener('click', () => {
    onClick();
    button.blur();
  });
  return button;
}

function makeMapsPanel() {
  const panel = {
    list: document.getElementById('map-list'),
    status: document.getElementById('map-status'),
    upload: document.getElementById('map-upload'),
    uploadButton: document.getElementById('map-upload-button'),
    question: document.getElementById('map-question'),

    say(text) { this.status.textContent = text; },

    refresh() {
      const folder = Module.keppuMaps;
      if (!folder || !folder.ready) return;
      const names = folder.names();
      this.list.textContent = '';
      for (const name of names) {
        const button = mapButton(name, () => this.download(name));
        button.dataset.map = name;
        const item = document.createElement('li');
        item.append(button);
        this.list.append(item);
      }
      if (names.length === 0) this.list.textContent = pageText('mapNoMaps');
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

    // Asks whether the stored map name is replaced; true for yes.
    ask(name) {
      return new Promise((answer) => {
        this.question.textContent = '';
        const text = document.createElement('span');
        text.textContent = pageText('mapQuestion', { name }) + ' ';
        const choices = [[pageText('mapReplace'), true], [pageText('mapKeep'), false]].map(([label, yes]) => {
          const button = document.createElement('button');
          button.type = 'button';
          button.textContent = label;
          button.dataset.answer = yes ? 'yes' : 'no';
          button.addEventListener('click', () => {
            this.question.hidden = true;
            this.question.textContent = '';
            answer(yes);
          });
          return button;
        });
        this.question.append(text, ...choices);
        this.question.hidden = false;
      });
    },

    // The file's bytes when the game would take it, else the reason it
    // would not. The game's own reader judges the bytes, in its memory.
    async fault(file) {
      const nameFault = mapNameFault(file.name);
      if (nameFault) return { reason: nameFault };
      if (!Module.calledRun) return { reason: pageText('mapNotReady') };
      const limit = Module._keppu_map_size_limit();
      const tooLarge = { reason: pageText('mapTooLarge', { kilobytes: Math.floor(limit / 1024) }) };
      // Nothing of a file over the limit is read in.
      if (file.size > limit) return tooLarge;
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch (error) {
        return { reason: pageText('mapUnreadable') };
      }
      // The file may have grown since it was chosen.
      const buffer = bytes.length <= limit ? Module._keppu_map_buffer(bytes.length) : 0;
      if (!buffer) return tooLarge;
      HEAPU8.set(bytes, buffer);
      if (!Module._keppu_map_check(bytes.length)) return { reason: pageText('mapDamaged') };
      return { bytes };
    },

    async take(files) {
      const folder = Module.keppuMaps;
      if (!folder || !folder.ready) return;
      const done = [], refused = [], kept = [];
      for (const file of files) {
        const checked = await this.fault(file);
        if (!checked.bytes) {
          refused.push(pageText('mapRefusal', { name: file.name, reason: checked.reason }));
          continue;
        }
        // A stored map of the name in any letter case is the one replaced,
        // as the game's own save does, and only when the user says so.
        let stored;
        try {
          stored = await folder.storedNames();
        } catch (error) {
          refused.push(pageText('mapRefusal', { name: file.name, reason: pageText('mapNotStored') }));
          continue;
        }
        const lower = file.name.toLowerCase();
        const same = stored.filter((name) => name.toLowerCase() === lower);
        const target = same.includes(file.name) ? file.name : same[0] || file.name;
        if (same.length && !(await this.ask(target))) {
          kept.push(target);
          continue;
        }
        try {
          await folder.keep(target, checked.bytes);
          done.push(target);
        } catch (error) {
          refused.push(pageText('mapRefusal', { name: file.name, reason: pageText('mapNotStored') }));
        }
      }
      const parts = [];
      if (done.length) parts.push(pageText('mapImported', { names: done.join(', ') }));
      if (kept.length) parts.push(pageText('mapNotReplaced', { names: kept.join(', ') }));
      if (refused.length) parts.push(pageText('mapRefused', { list: refused.join('; ') }));
      this.say(parts.join(' '));
      this.refresh();
    },
  };

  panel.uploadButton.addEventListener('click', (e) => {
    panel.upload.click();
    e.currentTarget.blur();
  });
  panel.upload.addEventListener('change', async () => {
    const files = [...panel.upload.files];
    panel.upload.value = '';
    // One upload at a time: its questions come one by one.
    panel.uploadButton.disabled = true;
    try {
      await panel.take(files);
    } finally {
      panel.uploadButton.disabled = false;
    }
  });
  return panel;
}
