// The save calls as the send hook takes them. Its payloads are records of named fields; the
// workspace's mutations take any plain record, so each call hands on a plain copy.
import type { WorkspaceData } from "../../sync";
import type { SendAndSaveInput } from "../../tabs";

type SaveCalls = Pick<SendAndSaveInput, "updateRequestM" | "createRequestM" | "updateExampleM">;

export function saveCallsFor({
  updateRequestM,
  createRequestM,
  updateExampleM,
}: Pick<WorkspaceData, keyof SaveCalls>): SaveCalls {
  return {
    updateRequestM: { mutateAsync: ({ body, ...ids }) => updateRequestM.mutateAsync({ ...ids, body: { ...body } }) },
    createRequestM: {
      mutateAsync: ({ payload, ...folder }) => createRequestM.mutateAsync({ ...folder, payload: { ...payload } }),
    },
    updateExampleM: { mutateAsync: ({ body, ...ids }) => updateExampleM.mutateAsync({ ...ids, body: { ...body } }) },
  };
}
