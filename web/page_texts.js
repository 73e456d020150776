// The page's own texts (the game's are the program's), in one table, in
// the page's language; {name} and the like are filled in by pageText.
const TEXTS = {
  // A game room's bar under the screen.
  roomConnecting: tr('Huone: yhdistetään…'),
  roomConnected: tr('Huone: yhdistetty'),
  roomReconnecting: tr('Huone: yhteys katkesi, yhdistetään uudelleen…'),
  roomEnded: tr('Huoneen peli päättyi; huone on suljettu.'),
  roomFault: tr('Huoneen peli kaatui; huone on suljettu.'),
  roomRefused: tr('Huoneeseen ei päässyt: linkkiä ei tunneta, huone on suljettu tai täynnä.'),
  roomReplaced: tr('Paikkasi otettiin toisesta ikkunasta tai laitteesta; tämä on suljettu.'),
  roomParticipant: tr('Osallistuja {id}'),
  roomYou: tr('(sinä)'),
  roomHost: tr('(isäntä)'),
  roomAway: tr('(poissa)'),
  roomSeat: tr('pelaaja {seat}'),
  roomWatching: tr('katsoja'),
  roomSeatChoice: tr('Paikka'),
  roomSlots: tr('Pelaajat: {slots}.'),
  roomSlotHuman: tr('{seat} ihminen'),
  roomSlotComputer: tr('{seat} tietokone'),
  roomKeysFromSeat: tr('Näppäimet kuuluvat nyt pelaajalta {seat} (ja isännän Esc).'),
  roomKeysFromHost: tr('Näppäimet kuuluvat nyt isännältä.'),
  // The notice over the screen when the game has ended or failed.
  startAgain: tr('Aloita alusta'),
  gameEnded: tr('Peli on lopetettu.'),
  gameFault: tr('Pelissä tapahtui virhe, eikä se voi jatkua: {error}'),
  programNotLoaded: tr('Ohjelman lataus epäonnistui ({program}).'),
  // The choice of language beside the maps bar.
  language: tr('Kieli'),
  updateReady: tr('Pelistä on uusi versio. Se otetaan käyttöön, kun sivu ladataan uudelleen.'),
  updateNow: tr('Lataa nyt'),
  // The maps bar under the screen.
  mapDownload: tr('Lataa {name} koneelle'),
  mapNoMaps: tr('(ei karttoja)'),
  mapImported: tr('Tuotu: {names}.'),
  mapRefused: tr('Ei tuotu: {list}.'),
  mapRefusal: tr('{name} ({reason})'),
  mapNotReplaced: tr('Ei korvattu: {names}.'),
  mapQuestion: tr('Kartta {name} on jo tallessa. Korvataanko se?'),
  mapReplace: tr('Korvaa'),
  mapKeep: tr('Älä korvaa'),
  mapExtension: tr('nimen pääte ei ole .map'),
  mapNoName: tr('nimessä ei ole mitään ennen päätettä .map'),
  mapTooLong: tr('nimessä saa olla enintään 8 merkkiä ennen päätettä .map'),
  mapCharacters: tr("nimessä saa olla vain kirjaimia A–Z, numeroita ja merkkejä ! # $ % & ' ( ) - @ ^ _ ` { } ~"),
  mapTooLarge: tr('tiedosto on suurempi kuin {kilobytes} kt, eikä kartta voi olla niin suuri'),
  mapDamaged: tr('peli ei lue sitä kartaksi: tiedosto on vaurioitunut tai jotain muuta kuin kartta'),
  mapUnreadable: tr('tiedostoa ei voi lukea'),
  mapNotStored: tr('selain ei tallentanut sitä'),
  mapNotReady: tr('peli ei ole vielä käynnissä'),
  mapUnavailable: tr('Selain ei tallenna karttoja: ne katoavat, kun sivu suljetaan.'),

  // The key bar of touch screens: each button's label and what it is for.
  keyBarLabel: tr('Pelin näppäimet'),
  typeKey: tr('Kirjoita'),
  spaceKey: tr('Väli'),
  typeKeyHelp: tr('Näppäimistö nimen kirjoittamiseen'),
  helpKey: tr('?'),
  helpKeyHelp: tr('Tämä ohje'),
  helpTitle: tr('Näppäinrivi'),
  helpIntro: tr('Näppäinrivillä ovat pelin näppäimet, joita sormi ei ruudulta anna. ' +
    'Ruudun napautus valitsee valikosta, siirtää kohdistimen ruutuun ja asettaa rastin, ' +
    'kun kohdistin on jo siinä. Nimeä kirjoitettaessa näppäimistö avautuu itsestään, ' +
    'tai sen saa esiin Kirjoita-näppäimellä.'),
  helpGame: tr('Valikot ja peli'),
  helpEditor: tr('Editori'),
  helpClose: tr('Sulje'),
  keyEsc: tr('Peruutus, paluu valikkoon'),
  keyEnter: tr('Valinta; pelissä rastin asetus tai poisto'),
  keyArrows: tr('Liikkuminen valikossa, kohdistimen siirto'),
  keyF1: tr('Hyökkäys'),
  keyF3: tr('Sissihyökkäys'),
  keyF4: tr('Puolustus'),
  keyShiftF1: tr('Vuoron ohittaminen'),
  keyDel: tr('Kaikkien rastien poisto; editorissa alueen poisto'),
  keyHome: tr('Kohdistin tukikohtaan'),
  // TRANSLATORS: a question takes the first letter of yes; the bar's no
  // button gives the first letter of no.
  yesWord: tr('kyllä'),
  noWord: tr('ei'),
  keyK: tr('Kyllä kysymykseen'),
  keyE: tr('Ei kysymykseen'),
  keyTab: tr('Editorissa seuraava ohjerivi'),
  keySpace: tr('Maa-alueen poisto'),
  keyCtrlEnter: tr('Tukikohdan asetus'),
  keyDigits: tr('Värin vaihto'),
  keyPages: tr('Alueen merkintä; ohjeessa sivu taakse ja eteen'),
  keyEnd: tr('Aluemerkkien poisto'),
  keyIns: tr('Alueen lisäys'),
  keyCtrlHome: tr('Uuden pelaajan lisäys'),
  keyCtrlEnd: tr('Pelaajan poisto'),
  keyScroll: tr('Kartan vieritys'),
  keyF10: tr('Paluu valikkoon'),
};

// The text of key with its {fields} filled in.
function pageText(key, fields = {}) {
  return TEXTS[key].replace(/\{(\w+)\}/g, (all, field) => (field in fields ? fields[field] : all));
}
