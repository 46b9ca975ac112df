// A multipart file part from the real window: the file is chosen through Browse in the real
// request editor (the open dialog answered by the probe's stand-in), the draft is assembled as the
// send assembles it, and the native engine uploads the file's bytes to a loopback origin that
// records the raw request.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/json.h"
#include "shell/child_process.h"
#include "shell/probe_client.h"

namespace quvo::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;
using namespace std::chrono_literals;

// Answers every POST with 200 after writing the request's content type and body to the files
// named by its arguments.
constexpr const char* k_recording_origin = R"py(
import http.server, sys
type_file, body_file = sys.argv[1], sys.argv[2]
class H(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        data = self.rfile.read(int(self.headers.get('Content-Length', '0')))
        open(type_file, 'w').write(self.headers.get('Content-Type', ''))
        open(body_file, 'wb').write(data)
        answer = b'{"received":true}'
        self.send_response(200)
        self.send_header('Content-Type', 'application/json')
        self.send_header('Content-Length', str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)
    def log_message(self, *a): pass
s = http.server.HTTPServer(('127.0.0.1', 0), H)
print(s.server_address[1], flush=True)
s.serve_forever()
)py";

// Binary mode keeps NUL and CR LF bytes as they are. A file that cannot be opened gives an empty
// string, which the checks on the header and body then report.
std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(MultipartUpload, AFileChosenWithBrowseReachesTheOrigin) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tests/shell/harness.sh";
  const fs::path dir = make_temp_dir();
  const fs::path type_file = dir / "content-type";
  const fs::path body_file = dir / "body";
  // With -c, Python puts "-c" in sys.argv[0], so the two paths arrive as argv[1] and argv[2], the
  // order in which the script unpacks them.
  ChildProcess origin(
      {"/usr/bin/python3", "-u", "-c", k_recording_origin, type_file.string(), body_file.string()},
      {});
  // The origin binds to port 0, lets the system choose, and prints the result. Its socket is
  // already listening by then, so this read also serves as the signal that requests can be sent.
  const auto port = origin.read_line(10s);
  ASSERT_TRUE(port && !port->empty()) << "the recording origin did not start";

  // Bytes a text path would mangle: a NUL, high bytes, a CR LF and a boundary-like line.
  const std::string bytes =
      std::string("head\0\xff\xfe\r\n--x\r\n", 15) + std::string(3000, 'q') + "tail";
  // The space in the name is deliberate test input: it has to survive in the stored path, the
  // visible field and the filename of the part header.
  const fs::path upload = dir / "report 1.bin";
  // The temporary stream is closed at the end of this statement, so the file is complete on disk
  // before the editor can choose it.
  std::ofstream(upload, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

  // The probe's data goes into a subdirectory, apart from the upload and the origin's recordings;
  // removing the parent at the end clears them together.
  fs::create_directories(dir / "data");
  Probe probe(dir / "data");
  probe.start();
  ASSERT_TRUE(settles_on_sign_in(probe));
  // The answer for the open dialog has to be in place beforehand, because the click on Browse
  // happens in the middle of the script below.
  probe.call({{"dialog", {upload.string()}}});
  // Each step waits for what it needs to see; the whole call is bounded by its timeout.
  const Json sent = probe.js(R"js(
    const until = async (found) => {
      for (let value = found(); ; value = found()) {
        if (value) return value;
        await new Promise((r) => setTimeout(r, 20));
      }
    };
    const seam = await new Promise((resolve) =>
      window.dispatchEvent(new CustomEvent('quvo-test-request-editor', { detail: resolve })));
    const stores = await new Promise((resolve) =>
      window.dispatchEvent(new CustomEvent('quvo-test-tab-stores', { detail: resolve })));
    const editor = seam.mountEditor({
      id: 'srv:41', type: 'request', name: 'Upload', method: 'POST',
      url: 'http://127.0.0.1:)js" +
                                 *port + R"js(/upload', params: [], headers: [], body: '',
      bodyType: 'multipart', authType: 'none', authToken: '',
      bodyFields: [
        { id: 't', key: 'note', value: 'hello', enabled: true, fieldType: 'text' },
        { id: 'f', key: 'doc', value: '', enabled: true, fieldType: 'file' },
      ],
    }, 41);
    const browse = await until(() => [...document.querySelectorAll('[data-test-request-editor] button')]
      .find((b) => b.textContent.trim() === 'Browse'));
    const before = seam.assemble(editor.draft(), 41);
    browse.click();
    const field = await until(() => editor.draft().bodyFields[1].filePath && editor.draft().bodyFields[1]);
    const shown = await until(() =>
      document.querySelector('[data-test-request-editor] input[aria-label="file name"]')?.value);
    const request = seam.assemble(editor.draft(), 41);
    if (request.error) return { error: request.error };
    const response = await stores.sendViaTransport(request);
    editor.unmount();
    return { before: before.error ?? null, field, shown, status: response.status, parts: request.multipartParts };
  )js",
                             60s);
  // Must stop the test here: on an error the script returns an object with none of the fields read
  // below.
  ASSERT_FALSE(sent.contains("error")) << sent;
  // This was assembled before Browse was clicked, when the file field had no path. It shows that
  // the later success comes from the choice and that an unchosen file is refused instead of being
  // sent empty.
  EXPECT_EQ(sent["before"],
            "Cannot send file \"doc\": click Browse and select the file on your computer (only "
            "the file name is stored on the server).");
  // The field keeps two things apart: the full local path for reading the file, and the bare name
  // as the value.
  EXPECT_EQ(sent["field"]["filePath"], upload.string());
  EXPECT_EQ(sent["field"]["value"], "report 1.bin");
  EXPECT_EQ(sent["shown"], "report 1.bin");
  EXPECT_EQ(sent["status"], 200) << sent;

  const std::string content_type = read_all(type_file);
  ASSERT_EQ(content_type.rfind("multipart/form-data; boundary=", 0), 0u) << content_type;
  // Takes all that follows the first equals sign, so it relies on the boundary being unquoted and
  // the last parameter of the header.
  const std::string boundary = content_type.substr(content_type.find('=') + 1);
  const std::string body = read_all(body_file);
  // Ends right after the filename, so further part headers, such as a content type, may follow
  // without breaking the match.
  const std::string file_part = "--" + boundary +
                                "\r\nContent-Disposition: form-data; name=\"doc\"; "
                                "filename=\"report 1.bin\"";
  const auto at = body.find(file_part);
  ASSERT_NE(at, std::string::npos) << body.substr(0, 400);
  // Starting at the file part skips the blank line of any part before it. The 4 steps over the CR
  // LF CR LF that ends the headers, to the first byte of data.
  const auto data_at = body.find("\r\n\r\n", at) + 4;
  // The expected data is 15 + 3000 + 4 = 3019 bytes long; the 15 takes in the literal's closing
  // NUL, so there are two NUL bytes to carry.
  EXPECT_EQ(body.substr(data_at, bytes.size()), bytes) << "the file's bytes did not arrive whole";
  // The lengths are CR LF (2), two dashes (2) and the boundary. Finding the delimiter directly
  // after the data shows that nothing was appended to the file.
  EXPECT_EQ(body.substr(data_at + bytes.size(), 2 + 2 + boundary.size()), "\r\n--" + boundary);
  // The blank line right after the name means the text part carries no header after its name.
  EXPECT_NE(body.find("name=\"note\"\r\n\r\nhello\r\n"), std::string::npos) << body.substr(0, 400);

  probe.call({{"exit", 0}});
  // Waiting for the exit keeps the directory in place until the application has finished with it.
  EXPECT_EQ(probe.child().wait(20s), 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quvo::testing
