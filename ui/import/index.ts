// Collection import: the dialog, and the checks and changes a collection gets before it is sent.
export { CollectionImportDialog } from "./CollectionImportDialog";
export type { CollectionImportDialogProps } from "./CollectionImportDialog";
export { bearerTokenOf, normalizeCollectionAuth, parseCollectionText } from "./collectionAuth";
