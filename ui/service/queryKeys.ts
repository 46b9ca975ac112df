// The cache keys of service data; invalidating a key also refreshes every longer key under it.
type Id = number | string;

// Ids in keys are numbers whenever they read as one, so "5" and 5 address the same entry.
const keyId = (id: Id): Id => (typeof id === "string" && /^\s*\d+\s*$/.test(id) ? Number(id) : id);

export const memberInfoKey = ["memberInfo"] as const;
export const workspacesQueryKey = ["workspaces"] as const;
export const workspaceTreeKey = (workspaceId: Id) => ["workspace", keyId(workspaceId)] as const;
export const workspaceInvitationsKey = (workspaceId: Id) => ["workspace", keyId(workspaceId), "invitations"] as const;
export const exampleKey = (requestId: Id, exampleId: Id) => ["example", keyId(requestId), keyId(exampleId)] as const;
export const myInvitationsKey = ["my-invitations"] as const;
export const appVersionsKey = ["app-versions"] as const;
