// The settings dialog alone, open, for the browser tests of its layout.
import "../../foundation/styles/app.css";
import { createRoot } from "react-dom/client";
import { KitProvider, ThemeProvider } from "../../foundation";
import { SettingsDialog } from "../../settings";

createRoot(document.getElementById("root")!).render(
  <ThemeProvider>
    <KitProvider navigate={() => undefined} useHref={(href) => String(href)}>
      <SettingsDialog isOpen onClose={() => undefined} />
    </KitProvider>
  </ThemeProvider>,
);
