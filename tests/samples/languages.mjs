// How each sample language that has a runtime on Debian is run: the file it is written to, how
// a snippet becomes a program where the language needs one (Java and C# have no top-level
// statements in these compilers), and the commands. Each command runs in the sample's folder.
import { tmpdir } from "node:os";
import { join } from "node:path";

const splitImports = (text, prefix) => {
  const lines = text.split("\n");
  return {
    head: lines.filter((l) => l.startsWith(prefix)).join("\n"),
    rest: lines.filter((l) => !l.startsWith(prefix)).join("\n"),
  };
};

const goCache = join(tmpdir(), "quvo-samples-go-cache");

export const runnableLanguages = {
  curl: { file: "sample.sh", run: [["bash", "sample.sh"]] },
  javascript: { file: "sample.mjs", run: [["node", "sample.mjs"]] },
  // Debian's own Python, where python3-requests is installed.
  python: { file: "sample.py", run: [["/usr/bin/python3", "sample.py"]] },
  java: {
    file: "Main.java",
    wrap: (text) => {
      const { head, rest } = splitImports(text, "import ");
      return `${head}\n\npublic class Main {\n  public static void main(String[] args) throws Exception {\n${rest}\n  }\n}\n`;
    },
    run: [["java", "Main.java"]],
  },
  csharp: {
    file: "Program.cs",
    wrap: (text) => {
      const { head, rest } = splitImports(text, "using ");
      // Mono's compiler has no async Main.
      return `${head}\n\nclass Program {\n  static void Main() { Run().GetAwaiter().GetResult(); }\n  static async System.Threading.Tasks.Task Run() {\n${rest}\n  }\n}\n`;
    },
    run: [
      ["mcs", "-nologo", "-r:System.Net.Http.dll", "-out:sample.exe", "Program.cs"],
      ["mono", "sample.exe"],
    ],
  },
  go: { file: "main.go", run: [["go", "run", "main.go"]], env: { GOCACHE: goCache, GO111MODULE: "off", GOFLAGS: "" } },
  php: { file: "sample.php", run: [["php", "sample.php"]] },
  ruby: { file: "sample.rb", run: [["ruby", "sample.rb"]] },
};
