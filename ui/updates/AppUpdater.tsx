// The holder of both update states for the whole interface: the signed self-update (outer)
// and the release check (inner), each read through its hook.
import { createContext, useContext, type ReactNode } from "react";
import { useReleaseCheck, type ReleaseCheckApi } from "./useReleaseCheck";
import { useSelfUpdate, type SelfUpdateApi } from "./useSelfUpdate";

const SelfUpdateContext = createContext<SelfUpdateApi | null>(null);
const ReleaseCheckContext = createContext<ReleaseCheckApi | null>(null);

function ReleaseCheckProvider({ children }: { children: ReactNode }) {
  const state = useReleaseCheck();
  return <ReleaseCheckContext.Provider value={state}>{children}</ReleaseCheckContext.Provider>;
}

export function AppUpdaterProvider({ children }: { children: ReactNode }) {
  const state = useSelfUpdate();
  return (
    <SelfUpdateContext.Provider value={state}>
      <ReleaseCheckProvider>{children}</ReleaseCheckProvider>
    </SelfUpdateContext.Provider>
  );
}

export function useAppUpdater(): SelfUpdateApi {
  const state = useContext(SelfUpdateContext);
  if (!state) throw new Error("useAppUpdater must be used within AppUpdaterProvider");
  return state;
}

export function useApiAppVersionCheck(): ReleaseCheckApi {
  const state = useContext(ReleaseCheckContext);
  if (!state) throw new Error("useApiAppVersionCheck must be used within AppUpdaterProvider");
  return state;
}
