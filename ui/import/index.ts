// Collection import: the dialog, and the checks and changes a collection gets before it is sent.
// The dialog loads when first opened.
import { loadWhenOpened } from "../foundation";

export const CollectionImportDialog = loadWhenOpened(() =>
  import("./CollectionImportDialog").then((m) => m.CollectionImportDialog),
);
export type { CollectionImportDialogProps } from "./CollectionImportDialog";
export { bearerTokenOf, normalizeCollectionAuth, parseCollectionText } from "./collectionAuth";
