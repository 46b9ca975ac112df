// What the page renders until the application's own routes exist: the providers of the
// foundation around the kit gallery.
import { ThemeProvider } from "../theme/ThemeProvider";
import { AppContextMenuProvider } from "../context-menu/AppContextMenu";
import { KitProvider } from "../kit";
import { KitGallery } from "./KitGallery";

export function FoundationRoot() {
  return (
    <ThemeProvider>
      <KitProvider>
        <AppContextMenuProvider>
          <KitGallery />
        </AppContextMenuProvider>
      </KitProvider>
    </ThemeProvider>
  );
}
