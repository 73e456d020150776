// The page's language: the one remembered from the page's choice, else the
// first of the browser's preferred languages with a catalogue, else Finnish.
// CATALOGUES (catalogues.js, compiled from po/*.po with the program's) holds
// every language's texts by their Finnish id, as the program has them.

const LANGUAGE_KEY = 'keppu.kieli';

function pageLanguages() { return ['fi', ...Object.keys(CATALOGUES).filter((code) => code !== 'fi')]; }

function primaryLanguage(tag) { return String(tag || '').toLowerCase().split(/[-_]/)[0]; }

function choosePageLanguage() {
  const known = pageLanguages();
  let kept = null;
  try { kept = localStorage.getItem(LANGUAGE_KEY); } catch (e) { /* storage refused: not remembered */ }
  if (known.includes(kept)) return kept;
  for (const tag of navigator.languages || [navigator.language]) {
    const code = primaryLanguage(tag);
    if (known.includes(code)) return code;
  }
  return 'fi';
}

const pageLanguage = choosePageLanguage();
const pageMessages = pageLanguage === 'fi' ? {} : CATALOGUES[pageLanguage].messages;

// The page's own texts: the Finnish text is the message id.
function tr(finnish) { return pageMessages[finnish] || finnish; }

// A text marked for the catalogue, translated elsewhere.
function N_(finnish) { return finnish; }

// Each language by its own name, whatever the page's language.
// TRANSLATORS: the name of your language in your language.
function languageName(code) { return code === 'fi' ? N_('suomi') : CATALOGUES[code].name; }

// The page's fixed texts (data-tr in index.html) and the choice of language.
function translatePage() {
  document.documentElement.lang = pageLanguage;
  for (const element of document.querySelectorAll('[data-tr]'))
    element.textContent = tr(element.textContent.replace(/\s+/g, ' ').trim());
  const choice = document.getElementById('language');
  if (!choice) return;
  choice.title = pageText('language');
  for (const code of pageLanguages()) {
    const option = document.createElement('option');
    option.value = code;
    option.textContent = languageName(code);
    option.selected = code === pageLanguage;
    choice.append(option);
  }
  choice.addEventListener('change', () => {
    try { localStorage.setItem(LANGUAGE_KEY, choice.value); } catch (e) { /* not remembered */ }
    // The program takes its language at start: the page starts again in the
    // new one (the maps stay in the browser).
    location.reload();
  });
}
