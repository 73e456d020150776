// The page's own texts (the game's are the program's), in one table;
// {name} and the like are filled in by pageText.
const TEXTS = {
  updateReady: 'Pelistä on uusi versio. Se otetaan käyttöön, kun sivu ladataan uudelleen.',
  updateNow: 'Lataa nyt',
  // The maps bar under the screen.
  mapDownload: 'Lataa {name} koneelle',
  mapNoMaps: '(ei karttoja)',
  mapImported: 'Tuotu: {names}.',
  mapRefused: 'Ei tuotu: {list}.',
  mapRefusal: '{name} ({reason})',
  mapNotReplaced: 'Ei korvattu: {names}.',
  mapQuestion: 'Kartta {name} on jo tallessa. Korvataanko se?',
  mapReplace: 'Korvaa',
  mapKeep: 'Älä korvaa',
  mapExtension: 'nimen pääte ei ole .map',
  mapNoName: 'nimessä ei ole mitään ennen päätettä .map',
  mapTooLong: 'nimessä saa olla enintään 8 merkkiä ennen päätettä .map',
  mapCharacters: "nimessä saa olla vain kirjaimia A–Z, numeroita ja merkkejä ! # $ % & ' ( ) - @ ^ _ ` { } ~",
  mapTooLarge: 'tiedosto on suurempi kuin {kilobytes} kt, eikä kartta voi olla niin suuri',
  mapDamaged: 'peli ei lue sitä kartaksi: tiedosto on vaurioitunut tai jotain muuta kuin kartta',
  mapUnreadable: 'tiedostoa ei voi lukea',
  mapNotStored: 'selain ei tallentanut sitä',
  mapNotReady: 'peli ei ole vielä käynnissä',
  mapUnavailable: 'Selain ei tallenna karttoja: ne katoavat, kun sivu suljetaan.',
};

// The text of key with its {fields} filled in.
function pageText(key, fields = {}) {
  return TEXTS[key].replace(/\{(\w+)\}/g, (all, field) => (field in fields ? fields[field] : all));
}
