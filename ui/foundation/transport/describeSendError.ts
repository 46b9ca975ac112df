// The text of a failed send, as the error card shows it.
import axios from "axios";

const DATA_LIMIT = 4000;

function dataText(data: unknown): string {
  if (data === undefined || data === null) return "";
  const text = typeof data === "string" ? data : JSON.stringify(data, null, 2);
  return text.length > DATA_LIMIT ? `${text.slice(0, DATA_LIMIT)}\n…` : text;
}

export function describeSendError(error: unknown): string {
  if (error === undefined || error === null) return "Unknown error";
  if (axios.isAxiosError(error)) {
    const lines: string[] = [];
    if (error.code) lines.push(`Code: ${error.code}`);
    if (error.message) lines.push(error.message);
    if (error.response) {
      const { status, statusText, data } = error.response;
      lines.push(`Status: ${status}${statusText ? ` ${statusText}` : ""}`);
      const text = dataText(data);
      if (text) lines.push(text);
    }
    return lines.length ? lines.join("\n") : "Request failed";
  }
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message || error.name || "Request failed";
  if (typeof error === "object") {
    const message = (error as { message?: unknown }).message;
    if (typeof message === "string" && message.trim()) return message;
  }
  return String(error);
}
