/// <reference types="vitest/config" />
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { readBuildSettings } from "./build-settings";

export default defineConfig({
  root: __dirname,
  base: "/",
  plugins: [react(), tailwindcss()],
  define: {
    __QUVO_BUILD_SETTINGS__: JSON.stringify(readBuildSettings()),
  },
  build: {
    outDir: "../dist",
    emptyOutDir: true,
    assetsDir: "assets",
    chunkSizeWarningLimit: 8000,
  },
  test: {
    environment: "jsdom",
    globals: true,
    setupFiles: ["./test-setup.ts"],
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["node_modules/**", "browser-tests/**"],
  },
});
