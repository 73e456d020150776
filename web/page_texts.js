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

  // The key bar of touch screens: each button's label and what it is for.
  keyBarLabel: 'Pelin näppäimet',
  typeKey: 'Kirjoita',
  spaceKey: 'Väli',
  typeKeyHelp: 'Näppäimistö nimen kirjoittamiseen',
  helpKey: '?',
  helpKeyHelp: 'Tämä ohje',
  helpTitle: 'Näppäinrivi',
  helpIntro: 'Näppäinrivillä ovat pelin näppäimet, joita sormi ei ruudulta anna. ' +
    'Ruudun napautus valitsee valikosta, siirtää kohdistimen ruutuun ja asettaa rastin, ' +
    'kun kohdistin on jo siinä. Nimeä kirjoitettaessa näppäimistö avautuu itsestään, ' +
    'tai sen saa esiin Kirjoita-näppäimellä.',
  helpGame: 'Valikot ja peli',
  helpEditor: 'Editori',
  helpClose: 'Sulje',
  keyEsc: 'Peruutus, paluu valikkoon',
  keyEnter: 'Valinta; pelissä rastin asetus tai poisto',
  keyArrows: 'Liikkuminen valikossa, kohdistimen siirto',
  keyF1: 'Hyökkäys',
  keyF3: 'Sissihyökkäys',
  keyF4: 'Puolustus',
  keyShiftF1: 'Vuoron ohittaminen',
  keyDel: 'Kaikkien rastien poisto; editorissa alueen poisto',
  keyHome: 'Kohdistin tukikohtaan',
  keyK: 'Kyllä kysymykseen',
  keyE: 'Ei kysymykseen',
  keyTab: 'Editorissa seuraava ohjerivi',
  keySpace: 'Maa-alueen poisto',
  keyCtrlEnter: 'Tukikohdan asetus',
  keyDigits: 'Värin vaihto',
  keyPages: 'Alueen merkintä; ohjeessa sivu taakse ja eteen',
  keyEnd: 'Aluemerkkien poisto',
  keyIns: 'Alueen lisäys',
  keyCtrlHome: 'Uuden pelaajan lisäys',
  keyCtrlEnd: 'Pelaajan poisto',
  keyScroll: 'Kartan vieritys',
  keyF10: 'Paluu valikkoon',
};

// The text of key with its {fields} filled in.
function pageText(key, fields = {}) {
  return TEXTS[key].replace(/\{(\w+)\}/g, (all, field) => (field in fields ? fields[field] : all));
}
