// Gives the variable inputs inside it the project's create and update calls, bound to the
// workspace and project, failing with the text the user is shown.
import { useMemo, type ReactNode } from "react";
import { VariableActionsContext, type VariableActions } from "../request";
import { apiErrorText } from "../service";
import { useCreateEnvironment, useUpdateEnvironment } from "../sync";

type Id = number | string;

export interface VariableServiceProviderProps {
  workspaceId: Id | null | undefined;
  projectId: Id | null | undefined;
  children: ReactNode;
}

const withErrorText = async <T,>(call: Promise<T>): Promise<T> => {
  try {
    return await call;
  } catch (error) {
    throw new Error(apiErrorText(error));
  }
};

export function VariableServiceProvider({ workspaceId, projectId, children }: VariableServiceProviderProps) {
  const create = useCreateEnvironment(workspaceId, projectId);
  const update = useUpdateEnvironment(workspaceId, projectId);
  const busy = create.isPending || update.isPending;
  const { mutateAsync: createAsync } = create;
  const { mutateAsync: updateAsync } = update;
  const actions = useMemo<VariableActions>(
    () => ({
      workspaceActive: workspaceId !== null && workspaceId !== undefined && workspaceId !== "",
      busy,
      createVariable: (name, value) => withErrorText(createAsync({ name, value })),
      updateVariable: (envId, name, value) => withErrorText(updateAsync({ envId, name, value })),
    }),
    [workspaceId, busy, createAsync, updateAsync],
  );
  return <VariableActionsContext.Provider value={actions}>{children}</VariableActionsContext.Provider>;
}
