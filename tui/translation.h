// The texts the user sees, in the chosen language. Finnish is the game's
// own: its texts are the message ids, and with no other language chosen
// every lookup gives back the text it was given, byte for byte.
// Every text is CP437, the ids as the _cp literal gives them.
#pragma once

// One message of a catalogue. context is "" for none; a message without a
// plural has plural_id nullptr.
struct CatalogueMessage {
    const char* context;
    const char* id;
    const char* plural_id;
    const char* forms[4];  // forms[0] alone for a message without a plural
};

// A compiled catalogue: its messages sorted by context, then id, as
// unsigned bytes.
struct Catalogue {
    const char* language;  // "en"
    const char* name;      // the language's own name, "English"
    int (*plural_form)(unsigned long n);
    const CatalogueMessage* messages;
    int count;
};

// The catalogues compiled into the program (po/*.po at build time).
extern const Catalogue* const CATALOGUES[];
extern const int CATALOGUE_COUNT;

// Marks a text for the catalogue where it cannot be translated yet (a
// table built before the language is chosen); tr() translates it later.
constexpr const char* N_(const char* finnish) { return finnish; }
constexpr const char* NC_(const char*, const char* finnish) { return finnish; }

const char* tr(const char* finnish);
const char* trc(const char* context, const char* finnish);
const char* trn(const char* singular, const char* plural, unsigned long n);

// Chooses the language by its code ("en", "en_US.UTF-8", "fi"): true when
// a catalogue (or Finnish) has it; otherwise Finnish and false.
bool set_language(const char* code);
// "fi", or the chosen catalogue's language.
const char* current_language();

// A yes/no answer takes the first letter of the language's yes, either case.
bool is_yes_key(int code);
