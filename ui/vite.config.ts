/// <reference types="vitest/config" />
import { createLogger, defineConfig, type Plugin } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { resolve } from "node:path";
import { readCmakeSettings } from "./tooling/cmakeSettings";
import { englishKitStrings } from "./tooling/englishKitStrings";

// The galleries (gallery.html, editor-gallery.html) are built only when asked for: the development server
// and the browser tests use it, the program never ships it.
// QUVO_GALLERY=1 builds both galleries, "kit" the component gallery only, "editor" the code editor's only.
const galleryChoice = process.env.QUVO_GALLERY ?? "";
const withGallery = galleryChoice === "1" || galleryChoice === "kit";
const withEditorGallery = galleryChoice === "1" || galleryChoice === "editor";

// The style sheet names its fonts relative to its own place in dist/ ("../assets/fonts/..."),
// files that come from the public folder: Vite need not resolve them, so its notice is dropped.
// A slower machine stretches the unit tests' limits by QUVO_TIME_SCALE (`make test TIME_SCALE=...`).
const timeScale = Number(process.env.QUVO_TIME_SCALE) > 0 ? Number(process.env.QUVO_TIME_SCALE) : 1;

const logger = createLogger();
const warnOnce = logger.warnOnce.bind(logger);
logger.warnOnce = (message, options) => {
  if (message.includes("/assets/fonts/") && message.includes("didn't resolve at build time")) return;
  warnOnce(message, options);
};

// The theme class is set by the entry script before React renders; asking the browser to hold
// the first frame for that script means no frame is ever painted in the wrong theme.
// (Vite rewrites the entry tag and drops unknown attributes, so this is added afterwards.)
const renderBlockingEntry: Plugin = {
  name: "quvo-render-blocking-entry",
  transformIndexHtml: {
    order: "post",
    handler: (html) =>
      html.replace(/<script type="module" crossorigin /, '<script type="module" crossorigin blocking="render" '),
  },
};

export default defineConfig({
  customLogger: logger,
  root: __dirname,
  base: "/",
  // The page's static files (images, fonts) are copied to dist/ under their own names.
  publicDir: "foundation/public",
  plugins: [react(), tailwindcss(), renderBlockingEntry, englishKitStrings()],
  define: {
    __QUVO_BUILD_SETTINGS__: JSON.stringify(readCmakeSettings()),
  },
  build: {
    outDir: "../dist",
    emptyOutDir: true,
    assetsDir: "assets",
    chunkSizeWarningLimit: 8000,
    rollupOptions: {
      input: {
        index: resolve(__dirname, "index.html"),
        ...(withGallery ? { gallery: resolve(__dirname, "gallery.html") } : {}),
        ...(withEditorGallery ? { editorGallery: resolve(__dirname, "editor-gallery.html") } : {}),
      },
    },
  },
  test: {
    environment: "jsdom",
    globals: true,
    setupFiles: ["./test-setup.ts"],
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["node_modules/**", "browser-tests/**"],
    // jsdom tests of whole screens take seconds on a busy two-core machine; a hang still fails.
    testTimeout: 30_000 * timeScale,
    hookTimeout: 30_000 * timeScale,
  },
});
