// A loopback HTTP server that records each request exactly as it arrived: method, target,
// header lines (values as their bytes) and body bytes, and answers 200 "ok".
import { createServer } from "node:http";

export async function startEchoServer() {
  const arrived = [];
  // The lenient parser: the program sends control characters other than CR, LF and NUL inside
  // header values as they are, and the record must show what came, not a 400.
  const server = createServer({ insecureHTTPParser: true }, (req, res) => {
    const chunks = [];
    req.on("data", (chunk) => chunks.push(chunk));
    req.on("end", () => {
      const headers = [];
      for (let i = 0; i < req.rawHeaders.length; i += 2) {
        headers.push([req.rawHeaders[i].toLowerCase(), Buffer.from(req.rawHeaders[i + 1], "latin1")]);
      }
      arrived.push({ method: req.method, target: req.url, headers, body: Buffer.concat(chunks) });
      res.writeHead(200, { "content-type": "text/plain", "content-length": "2", connection: "close" });
      res.end(req.method === "HEAD" ? undefined : "ok");
    });
  });
  await new Promise((ready) => server.listen(0, "127.0.0.1", ready));
  return {
    base: `http://127.0.0.1:${server.address().port}`,
    arrived,
    close: () => new Promise((done) => server.close(done)),
  };
}
