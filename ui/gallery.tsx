// The component gallery's page, built only for development and the browser tests
// (QUVO_GALLERY=1); the program's build leaves it out.
import "./foundation/styles/app.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { applyStoredTheme } from "./foundation";
import { FoundationRoot } from "./foundation/gallery/FoundationRoot";

// Before anything is drawn, so the first frame is in the right theme.
applyStoredTheme();
createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <FoundationRoot />
  </StrictMode>,
);
