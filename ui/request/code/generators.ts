// Sample code for a request in eleven languages. Each sample, run as it stands, sends the same
// method, target, headers and body bytes as the program: string literals are written with the
// language's own escapes (quoting.ts), and where a client library would change what is sent
// (header bytes, default content types, HEAD bodies) the sample says what to send.
import { dartQuote, jsonQuote as Q, kotlinQuote, phpQuote, rubyQuote, shellQuote, swiftQuote } from "./quoting";
import {
  FILE_PART_TYPE,
  FORM_CONTENT_TYPE,
  formSegments,
  namesContentType,
  partDisposition,
  type SampleFormPart,
} from "./formParts";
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

/** A file or file name in curl's -F, in double quotes, where ";" and "," are taken as they are. */
const curlFormQuote = (text: string) => '"' + text.replace(/["\\]/g, "\\$&") + '"';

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
  // --form-string takes the value as it is; -F would read "@" and "<" at its start as files.
  for (const part of r.form ?? [])
    lines.push(
      part.kind === "text"
        ? "  --form-string " + shellQuote(part.name + "=" + part.value)
        : "  -F " +
            shellQuote(
              `${part.name}=@${curlFormQuote(part.filePath)};filename=${curlFormQuote(part.fileName)};type=${FILE_PART_TYPE}`,
            ),
    );
  return lines.map((line, i) => (i < lines.length - 1 ? line + " \\" : line));
}

function javascript(r: SampleRequest): string[] {
  // fetch sends each character of a header value as one byte, so UTF-8 goes in byte by byte.
  const header = ([name, value]: [string, string]) =>
    "    " +
    Q(name) +
    ": " +
    (isAscii(value) ? Q(value) + "," : Q(utf8ByteString(value)) + ", // the UTF-8 bytes of " + Q(value));
  const formType: Array<[string, string]> =
    r.form && !namesContentType(r.headers) ? [["Content-Type", FORM_CONTENT_TYPE]] : [];
  const headers = r.headers.length || formType.length ? [...r.headers, ...formType].map(header) : ["    // no headers"];
  const body = r.body !== null ? ["  },", "  body: " + Q(r.body)] : r.form ? ["  },", "  body: form"] : ["  }"];
  // FormData would turn each line break of a text value into CRLF: the body is written part by
  // part instead, as the program sends it.
  const form = r.form
    ? [
        ...(r.form.some((part) => part.kind === "file") ? ['import { openAsBlob } from "node:fs";', ""] : []),
        "const form = new Blob([",
        ...formSegments(r.form).map((segment) =>
          "text" in segment ? "  " + Q(segment.text) + "," : "  await openAsBlob(" + Q(segment.file) + "),",
        ),
        "]);",
        "",
      ]
    : [];
  return [
    ...form,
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
  // A list keeps the parts in order; (None, value) is a part without a file name.
  const files = r.form
    ? [
        "files = [",
        ...r.form.map((part) =>
          part.kind === "text"
            ? "    (" + Q(part.name) + ", (None, " + bytes(part.value) + ")),"
            : "    (" +
              Q(part.name) +
              ", (" +
              Q(part.fileName) +
              ", open(" +
              Q(part.filePath) +
              ', "rb"), ' +
              Q(FILE_PART_TYPE) +
              ")),",
        ),
        "]",
        "",
      ]
    : [];
  return [
    "import requests",
    "",
    ...files,
    "response = requests.request(",
    "    method=" + Q(r.method) + ",",
    "    url=" + Q(r.url) + ",",
    "    headers={",
    ...headers,
    "    },",
    ...(r.body !== null ? ["    data=" + bytes(r.body) + ","] : []),
    ...(r.form ? ["    files=files,"] : []),
    ")",
    "",
    "print(response.status_code)",
    "print(response.text)",
  ];
}

function java(r: SampleRequest): string[] {
  const publisher =
    r.body !== null
      ? "HttpRequest.BodyPublishers.ofString(" + Q(r.body) + ")"
      : r.form
        ? "HttpRequest.BodyPublishers.ofByteArray(form.toByteArray())"
        : "HttpRequest.BodyPublishers.noBody()";
  // HttpClient has no multipart form: the body is written part by part, as the program sends it.
  const form = r.form
    ? [
        "ByteArrayOutputStream form = new ByteArrayOutputStream();",
        ...formSegments(r.form).map((segment) =>
          "text" in segment
            ? "form.write(" + Q(segment.text) + ".getBytes(StandardCharsets.UTF_8));"
            : "form.write(Files.readAllBytes(Path.of(" + Q(segment.file) + ")));",
        ),
        "",
      ]
    : [];
  const formType =
    r.form && !namesContentType(r.headers)
      ? ["        .header(" + Q("Content-Type") + ", " + Q(FORM_CONTENT_TYPE) + ")"]
      : [];
  return [
    ...(r.form
      ? [
          "import java.io.ByteArrayOutputStream;",
          "import java.nio.charset.StandardCharsets;",
          "import java.nio.file.Files;",
          "import java.nio.file.Path;",
        ]
      : []),
    "import java.net.URI;",
    "import java.net.http.HttpClient;",
    "import java.net.http.HttpRequest;",
    "import java.net.http.HttpResponse;",
    "",
    ...form,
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
    ...formType,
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
  // Each part carries its own disposition: Add(content, name) would write names its own way.
  const form = (r.form ?? []).flatMap((part, i) => [
    `var part${i} = new ByteArrayContent(` +
      (part.kind === "text"
        ? "Encoding.UTF8.GetBytes(" + Q(part.value) + ")"
        : "File.ReadAllBytes(" + Q(part.filePath) + ")") +
      ");",
    `part${i}.Headers.TryAddWithoutValidation("Content-Disposition", ${Q(partDisposition(part))});`,
    ...(part.kind === "file"
      ? [`part${i}.Headers.TryAddWithoutValidation("Content-Type", ${Q(FILE_PART_TYPE)});`]
      : []),
    `form.Add(part${i});`,
  ]);
  const content = r.form
    ? ["var form = new MultipartFormDataContent();", ...form, ...onContent.map(add("form")), "request.Content = form;"]
    : r.body !== null || onContent.length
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
    ...(r.form?.some((part) => part.kind === "file") ? ["using System.IO;"] : []),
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

/** Go: the form written with mime/multipart, each part with the head the program sends. */
function goForm(form: SampleFormPart[]): string[] {
  let files = 0;
  return [
    TAB + "form := &bytes.Buffer{}",
    TAB + "w := multipart.NewWriter(form)",
    TAB + "addPart := func(disposition, contentType string, content []byte) {",
    TAB + TAB + 'header := textproto.MIMEHeader{"Content-Disposition": {disposition}}',
    TAB + TAB + 'if contentType != "" {',
    TAB + TAB + TAB + 'header.Set("Content-Type", contentType)',
    TAB + TAB + "}",
    TAB + TAB + "part, err := w.CreatePart(header)",
    TAB + TAB + "if err != nil {",
    TAB + TAB + TAB + "panic(err)",
    TAB + TAB + "}",
    TAB + TAB + "part.Write(content)",
    TAB + "}",
    ...form.flatMap((part) => {
      if (part.kind === "text")
        return [TAB + "addPart(" + Q(partDisposition(part)) + ', "", []byte(' + Q(part.value) + "))"];
      const file = `file${files++}`;
      return [
        TAB + `${file}, err := os.ReadFile(${Q(part.filePath)})`,
        TAB + "if err != nil {",
        TAB + TAB + "panic(err)",
        TAB + "}",
        TAB + "addPart(" + Q(partDisposition(part)) + ", " + Q(FILE_PART_TYPE) + ", " + file + ")",
      ];
    }),
    TAB + "w.Close()",
  ];
}

function go(r: SampleRequest): string[] {
  const hasFile = r.form?.some((part) => part.kind === "file") ?? false;
  const imports = r.form
    ? ["bytes", "fmt", "io", "mime/multipart", "net/http", "net/textproto", ...(hasFile ? ["os"] : [])]
    : ["fmt", "io", "net/http", ...(r.body !== null ? ["strings"] : [])];
  const formType =
    r.form && !namesContentType(r.headers) ? [TAB + 'req.Header.Set("Content-Type", w.FormDataContentType())'] : [];
  const request = r.form
    ? [...goForm(r.form), TAB + "req, err := http.NewRequest(" + Q(r.method) + ", " + Q(r.url) + ", form)"]
    : r.body !== null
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
    ...(r.headers.length || formType.length
      ? r.headers.map(([name, value]) => TAB + "req.Header.Set(" + Q(name) + ", " + Q(value) + ")")
      : [""]),
    ...formType,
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
    // An array is posted as a multipart form; a name given twice keeps its last part only.
    ...(r.form
      ? [
          "    CURLOPT_POSTFIELDS => [",
          ...r.form.map(
            (part) =>
              "        " +
              P(part.name) +
              " => " +
              (part.kind === "text"
                ? P(part.value)
                : "new CURLFile(" + P(part.filePath) + ", " + P(FILE_PART_TYPE) + ", " + P(part.fileName) + ")") +
              ",",
          ),
          "    ],",
        ]
      : []),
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
    ...(r.form
      ? [
          "req.set_form([",
          ...r.form.map(
            (part) =>
              "  [" +
              R(part.name) +
              ", " +
              (part.kind === "text"
                ? R(part.value)
                : "File.open(" +
                  R(part.filePath) +
                  "), { filename: " +
                  R(part.fileName) +
                  ", content_type: " +
                  R(FILE_PART_TYPE) +
                  " }") +
              "],",
          ),
          '], "multipart/form-data")',
        ]
      : []),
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
    ...(r.form
      ? [
          // URLSession has no multipart form: the body is written part by part.
          ...(namesContentType(r.headers)
            ? []
            : ["request.setValue(" + S(FORM_CONTENT_TYPE) + ", forHTTPHeaderField: " + S("Content-Type") + ")"]),
          "var form = Data()",
          ...formSegments(r.form).map((segment) =>
            "text" in segment
              ? "form.append(" + S(segment.text) + ".data(using: .utf8)!)"
              : "form.append(try! Data(contentsOf: URL(fileURLWithPath: " + S(segment.file) + ")))",
          ),
          "request.httpBody = form",
        ]
      : [r.body !== null ? "request.httpBody = " + S(r.body) + ".data(using: .utf8)" : ""]),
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
  const form = r.form
    ? [
        "val form = MultipartBody.Builder()",
        "        .setType(MultipartBody.FORM)",
        ...r.form.map((part) =>
          part.kind === "text"
            ? "        .addFormDataPart(" + K(part.name) + ", " + K(part.value) + ")"
            : "        .addFormDataPart(" +
              K(part.name) +
              ", " +
              K(part.fileName) +
              ", File(" +
              K(part.filePath) +
              ").asRequestBody(" +
              K(FILE_PART_TYPE) +
              ".toMediaType()))",
        ),
        "        .build()",
        "",
      ]
    : [];
  return [
    ...(r.form
      ? ["import java.io.File", "import okhttp3.MediaType.Companion.toMediaType", "import okhttp3.MultipartBody"]
      : []),
    "import okhttp3.OkHttpClient",
    "import okhttp3.Request",
    ...(r.form ? ["import okhttp3.RequestBody.Companion.asRequestBody"] : []),
    "import okhttp3.RequestBody.Companion.toRequestBody",
    "",
    "val client = OkHttpClient()",
    "",
    ...form,
    "val request = Request.Builder()",
    "        .url(" + K(r.url) + ")",
    ...r.headers.map(([name, value]) => "        .addHeader(" + K(name) + ", " + K(value) + ")"),
    r.body !== null
      ? "        .method(" + K(r.method) + ", " + K(r.body) + ".toRequestBody())"
      : "        .method(" + K(r.method) + ", " + (r.form ? "form" : "null") + ")",
    "        .build()",
    "",
    "client.newCall(request).execute().use { response ->",
    "    println(response.code)",
    "    println(response.body?.string())",
    "}",
  ];
}

/** Dart: a MultipartRequest, which writes text fields first, then the files. */
function dartForm(r: SampleRequest, form: SampleFormPart[]): string[] {
  const D = dartQuote;
  return [
    "import 'package:http/http.dart' as http;",
    "import 'package:http_parser/http_parser.dart';",
    "",
    "Future<void> main() async {",
    "  final request = http.MultipartRequest(" + D(r.method) + ", Uri.parse(" + D(r.url) + "));",
    ...r.headers.map(([name, value]) => "  request.headers[" + D(name) + "] = " + D(value) + ";"),
    ...form.map((part) =>
      part.kind === "text"
        ? "  request.fields[" + D(part.name) + "] = " + D(part.value) + ";"
        : "  request.files.add(await http.MultipartFile.fromPath(" +
          D(part.name) +
          ", " +
          D(part.filePath) +
          ", filename: " +
          D(part.fileName) +
          ", contentType: MediaType('application', 'octet-stream')));",
    ),
    "  final streamedResponse = await request.send();",
    "  final response = await http.Response.fromStream(streamedResponse);",
    "  print(response.statusCode);",
    "  print(response.body);",
    "}",
  ];
}

function dart(r: SampleRequest): string[] {
  if (r.form) return dartForm(r, r.form);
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
