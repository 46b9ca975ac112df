// Runs one mutation hook to its answer inside a test component, under the given query client.
import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import { act, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";

export async function runMutation<V, R>(
  client: QueryClient,
  use: () => { mutateAsync: (variables: V) => Promise<R> },
  variables: V,
): Promise<R> {
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>{children}</QueryClientProvider>
  );
  const { result } = renderHook(use, { wrapper });
  let answer!: R;
  await act(async () => {
    answer = await result.current.mutateAsync(variables);
  });
  return answer;
}
