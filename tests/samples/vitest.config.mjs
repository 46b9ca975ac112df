// The sample runs: Node environment, one file, generous time (compilers start here), stretched
// by QUVO_TIME_SCALE on a slower machine (`make test TIME_SCALE=...`).
const timeScale = Number(process.env.QUVO_TIME_SCALE) > 0 ? Number(process.env.QUVO_TIME_SCALE) : 1;

export default {
  test: {
    root: import.meta.dirname,
    include: ["samples.test.ts", "multipart.test.ts", "importedRequests.test.ts"],
    environment: "node",
    globals: true,
    testTimeout: 120_000 * timeScale,
    hookTimeout: 600_000 * timeScale,
  },
};
