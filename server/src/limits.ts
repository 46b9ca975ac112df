// The service's own limits on what one call may ask of it, in one place.

// Keys one JSON object of a request body may hold; the interface's own objects hold a few dozen.
export const MAX_KEYS_PER_OBJECT = 1000;

// Folders, requests and examples one import may create: the write is one transaction and the
// answer one tree, so this bounds how long each holds the event loop (about 40 ms apiece here).
export const MAX_IMPORT_ENTRIES = 2000;

// Values (members and elements) of a whole collection: its rows are written and answered in
// one turn each, so this bounds those turns as the entry limit does (about 60 ms apiece here).
export const MAX_IMPORT_VALUES = 60_000;

// Values (members and elements) of one folder, request or the collection's own settings:
// reading one costs a single turn, about 50 ms at this size in the worst shape (a header list).
export const MAX_VALUES_PER_ENTRY = 2000;

// Values of a collection read in one turn of the event loop before other calls are served.
export const IMPORT_VALUES_PER_TURN = 1000;

// The data folder and the database's files are the member's alone.
export const DATA_DIR_MODE = 0o700;
export const DATA_FILE_MODE = 0o600;
