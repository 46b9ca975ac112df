// Default type names from the request's name: ASCII letters and digits only.

export function defaultTypeNames(requestName: string): { requestTypeName: string; responseTypeName: string } {
  const stem = requestName.trim().replace(/[^A-Za-z0-9]+/g, "");
  return stem
    ? { requestTypeName: stem + "Request", responseTypeName: stem + "Response" }
    : { requestTypeName: "RequestBody", responseTypeName: "ResponseBody" };
}
