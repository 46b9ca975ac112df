// The remote service client: the base address of the build, the member's bearer token on each
// call, and the end of the session when the service refuses the token. In the desktop shell
// the calls go through the native engine.
import axios, { isAxiosError, type AxiosInstance } from "axios";
import { buildSettings, isDesktopShell } from "../foundation";
import { NativeHttpAdapter } from "./nativeHttpAdapter";
import { endSession, getMemberToken, memberTokenReady } from "./session";

/** The service's base address (its path ends in "/api/users"); empty switches the service off. */
export const serviceBaseUrl = buildSettings.serviceBaseUrl;

export const NO_SERVICE_MESSAGE = "No service address is set in this build.";

export function createServiceApiClient(baseURL: string = serviceBaseUrl): AxiosInstance {
  const client = axios.create({
    baseURL,
    headers: { "Content-Type": "application/json" },
    ...(isDesktopShell() ? { adapter: NativeHttpAdapter } : {}),
  });
  client.interceptors.request.use(async (config) => {
    if (!config.baseURL) throw new Error(NO_SERVICE_MESSAGE);
    // Nothing reaches the service before the stored token has been read.
    await memberTokenReady();
    const token = getMemberToken();
    if (token) config.headers.set("Authorization", `Bearer ${token}`);
    else config.headers.delete("Authorization");
    return config;
  });
  client.interceptors.response.use(undefined, (failure: unknown) => {
    if (isAxiosError(failure) && failure.response?.status === 401) {
      endSession({ reason: "unauthorized", skipRedirect: (failure.config?.url ?? "").includes("/login") });
    }
    return Promise.reject(failure);
  });
  return client;
}

/** The program's one service client, created as the script loads. */
export const ServiceApiClient = createServiceApiClient();
