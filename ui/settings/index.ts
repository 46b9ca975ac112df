// The settings subsystem's public entry.
export { RequestLogUserSync } from "./RequestLogUserSync";
