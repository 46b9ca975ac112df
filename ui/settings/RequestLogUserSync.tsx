// Placeholder for keeping the native request log's user equal to the signed-in member; the
// settings subsystem replaces it once the member's profile can be read.
export function RequestLogUserSync() {
  return null;
}
