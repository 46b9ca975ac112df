// The sample runs: Node environment, one file, generous time (compilers start here).
export default {
  test: {
    root: import.meta.dirname,
    include: ["samples.test.ts"],
    environment: "node",
    globals: true,
    testTimeout: 120_000,
    hookTimeout: 600_000,
  },
};
