// Sample code for a request in eleven languages. Each sample, run as it stands, sends the same
// method, target, headers and body bytes as the program: string literals are written with the
// language's own escapes (quoting.ts), and where a client library would change what is sent
// (header bytes, default content types, HEAD bodies) the sample says what to send.
import { dartQuote, jsonQuote as Q, kotlinQuote, phpQuote, rubyQuote, shellQuote, swiftQuote } from "./quoting";
import type { SampleRequest } from "./sampleRequest";

export type CodeSampleLanguage =
  "curl" | "javascript" | "python" | "java" | "csharp" | "go" | "php" | "ruby" | "swift" | "kotlin" | "dart";

export const codeSampleLanguages: ReadonlyArray<{ id: CodeSampleLanguage; label: string; editorLanguage: string }> = [
  { id: "curl", label: "cURL", editorLanguage: "shell" },
  { id: "javascript", label: "JavaScript", editorLanguage: "javascript" },
  { id: "python", label: "Python", editorLanguage: "python" },
  { id: "java", label: "Java", editorLanguage: "java" },
  { id: "csharp", label: "C#", editorLanguage: "csharp" },
  { id: "go", label: "Go", editorLanguage: "go" },
  { id: "php", label: "PHP", editorLanguage: "php" },
  { id: "ruby", label: "Ruby", editorLanguage: "ruby" },
  { id: "swift", label: "Swift", editorLanguage: "swift" },
  { id: "kotlin", label: "Kotlin", editorLanguage: "kotlin" },
  { id: "dart", label: "Dart", editorLanguage: "dart" },
];

export const defaultCodeSampleLanguage: CodeSampleLanguage = "curl";

const TAB = "\t";
const isAscii = (text: string) => /^[\x00-\x7f]*$/.test(text);
/** "Get", "Post", "Delete": the method with only its first letter upper-case. */
const titleCase = (method: string) => method.charAt(0).toUpperCase() + method.slice(1).toLowerCase();
/** The text's UTF-8 bytes, one character per byte: the form byte-string header APIs send as UTF-8. */
const utf8ByteString = (text: string) => String.fromCharCode(...new TextEncoder().encode(text));

function curl(r: SampleRequest): string[] {
  // HEAD is asked with --head: with -X HEAD curl waits for a body that never comes. Globbing is
  // off when the URL holds brackets or braces, which curl would otherwise expand.
  const globOff = /[[\]{}]/.test(r.url) ? "-g " : "";
  const first = (r.method === "HEAD" ? "curl --head " : "curl -X " + r.method + " ") + globOff + shellQuote(r.url);
  // "Name;" sends an empty header: "Name:" would remove it. --data-raw, because -d reads a file after "@".
  const lines = [
    first,
    ...r.headers.map(([name, value]) => "  -H " + shellQuote(value === "" ? name + ";" : name + ": " + value)),
  ];
  if (r.body !== null) lines.push("  --data-raw " + shellQuote(r.body));
  return lines.map((line, i) => (i < lines.length - 1 ? line + " \\" : line));
}

function javascript(r: SampleRequest): string[] {
  // fetch sends each character of a header value as one byte, so UTF-8 goes in byte by byte.
  const header = ([name, value]: [string, string]) =>
    "    " +
    Q(name) +
    ": " +
    (isAscii(value) ? Q(value) + "," : Q(utf8ByteString(value)) + ", // the UTF-8 bytes of " + Q(value));
  const headers = r.headers.length ? r.headers.map(header) : ["    // no headers"];
  const body = r.body !== null ? ["  },", "  body: " + Q(r.body)] : ["  }"];
  return [
    "const response = await fetch(" + Q(r.url) + ", {",
    "  method: " + Q(r.method) + ",",
    "  headers: {",
    ...headers,
    ...body,
    "});",
    "",
    "const data = await response.text();",
    "console.log(response.status, data);",
  ];
}

function python(r: SampleRequest): string[] {
  // http.client writes text as Latin-1; bytes are sent as they are.
  const bytes = (text: string) => (isAscii(text) ? Q(text) : Q(text) + ".encode()");
  const headers = r.headers.length
    ? r.headers.map(([name, value]) => "        " + Q(name) + ": " + bytes(value) + ",")
    : ["        # no headers"];
  return [
    "import requests",
    "",
    "response = requests.request(",
    "    method=" + Q(r.method) + ",",
    "    url=" + Q(r.url) + ",",
    "    headers={",
    ...headers,
    "    },",
    ...(r.body !== null ? ["    data=" + bytes(r.body) + ","] : []),
    ")",
    "",
    "print(response.status_code)",
    "print(response.text)",
  ];
}

function java(r: SampleRequest): string[] {
  const publisher =
    r.body !== null ? "HttpRequest.BodyPublishers.ofString(" + Q(r.body) + ")" : "HttpRequest.BodyPublishers.noBody()";
  return [
    "import java.net.URI;",
    "import java.net.http.HttpClient;",
    "import java.net.http.HttpRequest;",
    "import java.net.http.HttpResponse;",
    "",
    // HTTP/1.1 as the program speaks it; the default would first ask a plain-HTTP server to upgrade.
    "HttpClient client = HttpClient.newBuilder().version(HttpClient.Version.HTTP_1_1).build();",
    "",
    "HttpRequest request = HttpRequest.newBuilder()",
    "        .uri(URI.create(" + Q(r.url) + "))",
    ...r.headers.flatMap(([name, value]) => [
      ...(isAscii(value)
        ? []
        : [
            '        // HttpClient sends header values in ASCII only: it throws, or sends "?" for each other character.',
          ]),
      "        .header(" + Q(name) + ", " + Q(value) + ")",
    ]),
    "        .method(" + Q(r.method) + ", " + publisher + ")",
    "        .build();",
    "",
    "HttpResponse<String> response = client.send(request, HttpResponse.BodyHandlers.ofString());",
    "System.out.println(response.statusCode());",
    "System.out.println(response.body());",
  ];
}

/** Headers that HttpClient keeps on the content, not on the request. */
const CSHARP_CONTENT_HEADERS = new Set([
  "allow",
  "content-disposition",
  "content-encoding",
  "content-language",
  "content-length",
  "content-location",
  "content-md5",
  "content-range",
  "content-type",
  "expires",
  "last-modified",
]);
/** HttpMethod has no Patch property on every .NET. */
const CSHARP_METHODS = new Set(["GET", "POST", "PUT", "DELETE", "HEAD", "OPTIONS"]);

function csharp(r: SampleRequest): string[] {
  const method = CSHARP_METHODS.has(r.method)
    ? "HttpMethod." + titleCase(r.method)
    : "new HttpMethod(" + Q(r.method) + ")";
  const onContent = r.headers.filter(([name]) => CSHARP_CONTENT_HEADERS.has(name.toLowerCase()));
  const onRequest = r.headers.filter(([name]) => !CSHARP_CONTENT_HEADERS.has(name.toLowerCase()));
  // Without validation: Add() parses well-known headers and refuses values the program sends as typed.
  const add =
    (target: string) =>
    ([name, value]: [string, string]) =>
      target + ".Headers.TryAddWithoutValidation(" + Q(name) + ", " + Q(value) + ");";
  const content =
    r.body !== null || onContent.length
      ? [
          "var content = new StringContent(" + Q(r.body ?? "") + ", Encoding.UTF8);",
          // StringContent brings its own "text/plain; charset=utf-8".
          "content.Headers.ContentType = null;",
          ...onContent.map(add("content")),
          "request.Content = content;",
        ]
      : [];
  return [
    "using System;",
    "using System.Net.Http;",
    "using System.Text;",
    "",
    "var client = new HttpClient();",
    "var request = new HttpRequestMessage(" + method + ", " + Q(r.url) + ");",
    ...(onRequest.length ? onRequest.map(add("request")) : [""]),
    ...content,
    "var response = await client.SendAsync(request);",
    "var body = await response.Content.ReadAsStringAsync();",
    "Console.WriteLine((int)response.StatusCode);",
    "Console.WriteLine(body);",
  ];
}

function go(r: SampleRequest): string[] {
  const imports = ["fmt", "io", "net/http", ...(r.body !== null ? ["strings"] : [])];
  const request =
    r.body !== null
      ? [
          TAB + "body := strings.NewReader(" + Q(r.body) + ")",
          TAB + "req, err := http.NewRequest(" + Q(r.method) + ", " + Q(r.url) + ", body)",
        ]
      : [TAB + "req, err := http.NewRequest(" + Q(r.method) + ", " + Q(r.url) + ", nil)"];
  return [
    "package main",
    "",
    "import (",
    ...imports.map((path) => TAB + '"' + path + '"'),
    ")",
    "",
    "func main() {",
    ...request,
    TAB + "if err != nil {",
    TAB + TAB + "panic(err)",
    TAB + "}",
    ...(r.headers.length
      ? r.headers.map(([name, value]) => TAB + "req.Header.Set(" + Q(name) + ", " + Q(value) + ")")
      : [""]),
    "",
    TAB + "resp, err := http.DefaultClient.Do(req)",
    TAB + "if err != nil {",
    TAB + TAB + "panic(err)",
    TAB + "}",
    TAB + "defer resp.Body.Close()",
    TAB + "b, _ := io.ReadAll(resp.Body)",
    TAB + "fmt.Println(resp.StatusCode)",
    TAB + "fmt.Println(string(b))",
    "}",
  ];
}

function php(r: SampleRequest): string[] {
  const P = phpQuote;
  const headers = r.headers.length
    ? r.headers.map(([name, value]) => "        " + P(value === "" ? name + ";" : name + ": " + value) + ",")
    : ["        // no headers"];
  return [
    "<?php",
    "",
    "$ch = curl_init(" + P(r.url) + ");",
    "curl_setopt_array($ch, [",
    "    CURLOPT_CUSTOMREQUEST => " + P(r.method) + ",",
    // Without it libcurl would wait for the body of a HEAD answer.
    ...(r.method === "HEAD" ? ["    CURLOPT_NOBODY => true,"] : []),
    "    CURLOPT_RETURNTRANSFER => true,",
    "    CURLOPT_HTTPHEADER => [",
    ...headers,
    "    ],",
    ...(r.body !== null ? ["    CURLOPT_POSTFIELDS => " + P(r.body) + ","] : []),
    "]);",
    "",
    "$response = curl_exec($ch);",
    "$status = curl_getinfo($ch, CURLINFO_HTTP_CODE);",
    "curl_close($ch);",
    "",
    'echo $status . "\\n" . $response;',
  ];
}

function ruby(r: SampleRequest): string[] {
  const R = rubyQuote;
  const headers = r.headers.length
    ? r.headers.map(([name, value], i) => "  " + R(name) + " => " + R(value) + (i < r.headers.length - 1 ? "," : ""))
    : ["  # no headers"];
  return [
    'require "net/http"',
    'require "uri"',
    "",
    "uri = URI(" + R(r.url) + ")",
    "http = Net::HTTP.new(uri.host, uri.port)",
    'http.use_ssl = (uri.scheme == "https")',
    "",
    "req = Net::HTTP::" + titleCase(r.method) + ".new(uri)",
    "req.initialize_http_header({",
    ...headers,
    "})",
    ...(r.body !== null ? ["req.body = " + R(r.body)] : []),
    "",
    "res = http.request(req)",
    "puts res.code",
    "puts res.body",
  ];
}

function swift(r: SampleRequest): string[] {
  const S = swiftQuote;
  return [
    "import Foundation",
    "",
    "var request = URLRequest(url: URL(string: " + S(r.url) + ")!)",
    "request.httpMethod = " + S(r.method),
    ...(r.headers.length
      ? r.headers.map(([name, value]) => "request.setValue(" + S(value) + ", forHTTPHeaderField: " + S(name) + ")")
      : [""]),
    r.body !== null ? "request.httpBody = " + S(r.body) + ".data(using: .utf8)" : "",
    "",
    "let task = URLSession.shared.dataTask(with: request) { data, response, error in",
    "    if let http = response as? HTTPURLResponse {",
    "        print(http.statusCode)",
    "    }",
    "    if let data = data, let text = String(data: data, encoding: .utf8) {",
    "        print(text)",
    "    }",
    "}",
    "task.resume()",
  ];
}

function kotlin(r: SampleRequest): string[] {
  const K = kotlinQuote;
  return [
    "import okhttp3.OkHttpClient",
    "import okhttp3.Request",
    "import okhttp3.RequestBody.Companion.toRequestBody",
    "",
    "val client = OkHttpClient()",
    "",
    "val request = Request.Builder()",
    "        .url(" + K(r.url) + ")",
    ...r.headers.map(([name, value]) => "        .addHeader(" + K(name) + ", " + K(value) + ")"),
    r.body !== null
      ? "        .method(" + K(r.method) + ", " + K(r.body) + ".toRequestBody())"
      : "        .method(" + K(r.method) + ", null)",
    "        .build()",
    "",
    "client.newCall(request).execute().use { response ->",
    "    println(response.code)",
    "    println(response.body?.string())",
    "}",
  ];
}

function dart(r: SampleRequest): string[] {
  const D = dartQuote;
  const headers = r.headers.length
    ? r.headers.map(([name, value]) => "  request.headers[" + D(name) + "] = " + D(value) + ";")
    : ["  // no headers"];
  return [
    // bodyBytes, because setting body would add "; charset=utf-8" to the content type.
    ...(r.body !== null ? ["import 'dart:convert';", ""] : []),
    "import 'package:http/http.dart' as http;",
    "",
    "Future<void> main() async {",
    "  final request = http.Request(" + D(r.method) + ", Uri.parse(" + D(r.url) + "));",
    ...headers,
    ...(r.body !== null ? ["  request.bodyBytes = utf8.encode(" + D(r.body) + ");"] : []),
    "  final streamedResponse = await request.send();",
    "  final response = await http.Response.fromStream(streamedResponse);",
    "  print(response.statusCode);",
    "  print(response.body);",
    "}",
  ];
}

const GENERATORS: Record<CodeSampleLanguage, (request: SampleRequest) => string[]> = {
  curl,
  javascript,
  python,
  java,
  csharp,
  go,
  php,
  ruby,
  swift,
  kotlin,
  dart,
};

/** The sample's text, or empty text for an unknown language id. */
export function generateCodeSample(language: string, request: SampleRequest): string {
  const generate = Object.hasOwn(GENERATORS, language) ? GENERATORS[language as CodeSampleLanguage] : undefined;
  return generate ? generate(request).join("\n") : "";
}
