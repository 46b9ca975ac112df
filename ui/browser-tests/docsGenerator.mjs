// Loads the documentation generator's modules in Node through Vite (TypeScript, raw imports),
// for the browser tests and the benchmark. Resolves to { modules, close }.
import { resolve } from "node:path";
import { createServer } from "vite";

const UI = resolve(import.meta.dirname, "..");

export async function loadDocsGenerator() {
  const server = await createServer({
    root: UI,
    configFile: false,
    logLevel: "error",
    appType: "custom",
    server: { middlewareMode: true, hmr: false, watch: null },
    optimizeDeps: { noDiscovery: true, include: [] },
  });
  try {
    const [generator, fixtures, service] = await Promise.all([
      server.ssrLoadModule("/docs/generator/buildDocsHtml.ts"),
      server.ssrLoadModule("/test-support/docs/hostileProject.ts"),
      server.ssrLoadModule("/service/index.ts"),
    ]);
    const config = await server.ssrLoadModule("/docs/generator/docsConfig.ts");
    return {
      modules: { ...generator, ...fixtures, ...config, normalizeProject: service.normalizeProject },
      close: () => server.close(),
    };
  } catch (error) {
    await server.close();
    throw error;
  }
}
