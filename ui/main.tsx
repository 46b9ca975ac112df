import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./foundation/styles/app.css";
import { applyStoredTheme } from "./foundation/theme/theme";
import { FoundationRoot } from "./foundation/gallery/FoundationRoot";

// The theme is on the root element before the first render, so the first frame is right.
applyStoredTheme();

// Until the application's routes exist every path shows the kit gallery; "/kit-gallery" keeps
// showing it afterwards (the browser tests and screenshots open that path).
createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <FoundationRoot />
  </StrictMode>,
);
