// The page's own texts (the game's are the program's), in one table.
const TEXTS = {
  updateReady: 'Pelistä on uusi versio. Se otetaan käyttöön, kun sivu ladataan uudelleen.',
  updateNow: 'Lataa nyt',
};
