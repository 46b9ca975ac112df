// The render tree, outermost first: router, server-data cache, providers, mounts and routes.
import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import { BrowserRouter } from "react-router";
import { queryClient as programCache } from "../service";
import { AppMounts, AppProviders } from "./AppProviders";

export function AppRoot({ client = programCache }: { client?: QueryClient }) {
  return (
    <BrowserRouter>
      <QueryClientProvider client={client}>
        <AppProviders>
          <AppMounts />
        </AppProviders>
      </QueryClientProvider>
    </BrowserRouter>
  );
}
