// The server-data cache: queries are retried once after a failure and never refetched when the
// window regains focus; mutations are never retried.
import { QueryClient } from "@tanstack/react-query";

export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: { queries: { retry: 1, refetchOnWindowFocus: false }, mutations: { retry: false } },
  });
}

/** The program's one cache, created as the script loads. */
export const queryClient = createQueryClient();
