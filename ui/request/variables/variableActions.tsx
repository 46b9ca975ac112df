// How an input that is not deferred reaches the service for its variables: the environments
// subsystem provides the project's create and update calls here, so the input itself stays free
// of the service and the cache. A failed call rejects with the text to show.
import { createContext, useContext } from "react";

export interface VariableActions {
  /** A workspace is active, so a missing variable may be created. */
  workspaceActive: boolean;
  /** A create or update is under way. */
  busy: boolean;
  createVariable(name: string, value: string): Promise<unknown>;
  updateVariable(envId: number, name: string, value: string): Promise<unknown>;
}

const refuse = () => Promise.reject(new Error("No project selected"));

export const noVariableActions: VariableActions = {
  workspaceActive: false,
  busy: false,
  createVariable: refuse,
  updateVariable: refuse,
};

export const VariableActionsContext = createContext<VariableActions>(noVariableActions);

export const useVariableActions = () => useContext(VariableActionsContext);
