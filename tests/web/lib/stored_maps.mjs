// What the page's maps folder holds in IndexedDB, read there directly and
// not through the page's own code: name -> bytes (a Buffer).
const READ = `new Promise((resolve, reject) => {
  const request = indexedDB.open('/maps');
  request.onerror = () => reject(request.error);
  request.onsuccess = () => {
    const db = request.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve({}); return; }
    const transaction = db.transaction(['FILE_DATA'], 'readonly');
    const store = transaction.objectStore('FILE_DATA');
    const keys = store.getAllKeys(), values = store.getAll();
    transaction.oncomplete = () => {
      const out = {};
      keys.result.forEach((key, i) => {
        if (values.result[i] && values.result[i].contents) out[key] = Array.from(values.result[i].contents);
      });
      db.close();
      resolve(out);
    };
  };
})`;

export async function storedMaps(page) {
  const records = await page.eval(READ);
  const maps = {};
  for (const [key, bytes] of Object.entries(records))
    if (key.startsWith('/maps/')) maps[key.slice('/maps/'.length)] = Buffer.from(bytes);
  return maps;
}

// Holds the page's store from a connection of its own, with a transaction
// kept open, so that every read and write of the page's there waits until
// releaseStore(page).
export async function holdStore(page) {
  await page.eval(`new Promise((held) => {
    const request = indexedDB.open('/maps');
    request.onsuccess = () => {
      const store = request.result.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA');
      window.holdStore = true;
      const spin = () => { if (window.holdStore) store.get('/maps/none').onsuccess = spin; };
      spin();
      held();
    };
  })`);
}

export async function releaseStore(page) {
  await page.eval('window.holdStore = false');
}

// The folder's copy of a map in the page's program: a Buffer, or null.
export async function folderMap(page, name) {
  const bytes = await page.eval(`(() => { const b = Module.keppuMaps.read(${JSON.stringify(name)}); return b && Array.from(b); })()`);
  return bytes && Buffer.from(bytes);
}

// Waits until the stored maps satisfy test(maps); gives them.
export async function waitForStored(page, test, what, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const maps = await storedMaps(page);
    if (test(maps)) return maps;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; stored: ${Object.keys(maps).join(', ')}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}
