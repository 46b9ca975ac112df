// The current project's variables as every input, the code samples and the send read them: the
// enabled ones (substituted and suggested) and all of them (highlighted as defined).
import { createContext, useContext, useMemo, type ReactNode } from "react";
import type { Environment } from "../assembly/variables";

export interface EnvironmentContextValue {
  environments: Environment[];
  allEnvironments: Environment[];
  projectId: number | null;
}

const none: EnvironmentContextValue = { environments: [], allEnvironments: [], projectId: null };

export const EnvironmentContext = createContext<EnvironmentContextValue | null>(null);

export interface EnvironmentProviderProps {
  environments: Environment[];
  /** The enabled ones when not given. */
  allEnvironments?: Environment[];
  projectId: number | null;
  children: ReactNode;
}

export function EnvironmentProvider({ environments, allEnvironments, projectId, children }: EnvironmentProviderProps) {
  const value = useMemo(
    () => ({ environments, allEnvironments: allEnvironments ?? environments, projectId }),
    [environments, allEnvironments, projectId],
  );
  return <EnvironmentContext.Provider value={value}>{children}</EnvironmentContext.Provider>;
}

export const useContextEnvironments = (): Environment[] => (useContext(EnvironmentContext) ?? none).environments;
export const useAllContextEnvironments = (): Environment[] => (useContext(EnvironmentContext) ?? none).allEnvironments;
