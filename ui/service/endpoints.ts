// Every operation of the interface on the remote service: one function per call.
import { ServiceApiClient } from "./client";
import { unwrapData, unwrapEnvelope } from "./envelope";
import {
  isObject,
  normalizeMemberInfo,
  normalizeWorkspaceTree,
  unwrapWorkspaceDetail,
  type MemberInfo,
  type WorkspaceTree,
} from "./records";
import { normalizeLoginResponse, readLoginFailure, verifiedToken, type LoginResult } from "./loginAnswers";
import { saveMemberToken } from "./session";

type Id = number | string;
type Body = Record<string, unknown>;

const api = ServiceApiClient;
const seg = (id: Id) => encodeURIComponent(String(id));

/** Asks the service to send a code to the number (as typed); never fails. */
export async function sendLoginCode(mobile: string): Promise<LoginResult> {
  try {
    const { data } = await api.post("/login", { mobile, step: 1 });
    return normalizeLoginResponse(data);
  } catch (failure) {
    return readLoginFailure(failure);
  }
}

/** Checks the code and stores the token it earns; never fails. */
export async function verifyLoginCode(mobile: string, code: string): Promise<LoginResult> {
  let body: unknown;
  try {
    ({ data: body } = await api.post("/login", { mobile, step: 2, code }));
  } catch (failure) {
    return readLoginFailure(failure);
  }
  const result = normalizeLoginResponse(body);
  if (!result.status) return result;
  const token = verifiedToken(result, body);
  if (token !== undefined && !(await saveMemberToken(token)))
    return { ...result, status: false, message: "Could not save login session locally." };
  return result;
}

export async function getWorkspace(workspaceId: Id): Promise<WorkspaceTree | undefined> {
  const data = await unwrapEnvelope(api.get(`/workspaces/${seg(workspaceId)}`));
  const workspace = unwrapWorkspaceDetail(data);
  return isObject(workspace) ? normalizeWorkspaceTree(workspace) : undefined;
}

export interface MemberInfoResult {
  status: boolean;
  message?: string;
  data?: MemberInfo;
}

function trimmedMessage(body: unknown): string | undefined {
  const message = isObject(body) ? body.message : undefined;
  return typeof message === "string" && message.trim() ? message.trim() : undefined;
}

export async function getMemberInfo(): Promise<MemberInfoResult> {
  try {
    const { data: body } = await api.get("/userInfo");
    const profile = normalizeMemberInfo(body);
    const message = trimmedMessage(body);
    if (!profile) return { status: false, message: message ?? "Could not parse member info" };
    const status = !(isObject(body) && body.status === false);
    return { status, ...(message !== undefined ? { message } : {}), data: profile };
  } catch (failure) {
    // Read as a sign-in failure is: the answer's own text, "Unexpected response" for a page that
    // is not JSON, and the transport's status line only when the answer carried nothing.
    const { status, message } = readLoginFailure(failure);
    return { status, ...(typeof message === "string" ? { message } : {}) };
  }
}

export const listWorkspaces = () => unwrapEnvelope(api.get("/workspaces"));
export const createWorkspace = (body: { name: string }) => unwrapEnvelope(api.post("/workspaces", body));
export const renameWorkspace = (workspaceId: Id, body: { name: string }) =>
  unwrapEnvelope(api.patch(`/workspaces/${seg(workspaceId)}`, body));
export const deleteWorkspace = (workspaceId: Id) => unwrapEnvelope(api.delete(`/workspaces/${seg(workspaceId)}`));

const projects = (workspaceId: Id) => `/workspace/${seg(workspaceId)}/projects`;
export const createProject = (workspaceId: Id, body: { name: string; color: string }) =>
  unwrapEnvelope(api.post(projects(workspaceId), body));
export const updateProject = (workspaceId: Id, projectId: Id, body: { name: string }) =>
  unwrapEnvelope(api.patch(`${projects(workspaceId)}/${seg(projectId)}`, body));
export const deleteProject = (workspaceId: Id, projectId: Id) =>
  unwrapEnvelope(api.delete(`${projects(workspaceId)}/${seg(projectId)}`));
export const exportProject = (workspaceId: Id, projectId: Id) =>
  unwrapData(api.get(`${projects(workspaceId)}/${seg(projectId)}/export`));

const folders = (projectId: Id) => `/project/${seg(projectId)}/folders`;
export const createFolder = (projectId: Id, body: { name: string }) =>
  unwrapEnvelope(api.post(folders(projectId), body));
export const updateFolder = (projectId: Id, folderId: Id, body: Body) =>
  unwrapEnvelope(api.patch(`${folders(projectId)}/${seg(folderId)}`, body));
export const deleteFolder = (projectId: Id, folderId: Id) =>
  unwrapEnvelope(api.delete(`${folders(projectId)}/${seg(folderId)}`));
export const duplicateFolder = (projectId: Id, folderId: Id, body: { parent_id: Id | null }) =>
  unwrapEnvelope(api.post(`${folders(projectId)}/${seg(folderId)}/duplicate`, body));

const children = (folderId: Id) => `/folder/${seg(folderId)}/children`;
export const createChild = (folderId: Id, body: { name: string }) => unwrapEnvelope(api.post(children(folderId), body));
export const updateChild = (folderId: Id, childId: Id, body: Body) =>
  unwrapEnvelope(api.patch(`${children(folderId)}/${seg(childId)}`, body));
export const deleteChild = (folderId: Id, childId: Id) =>
  unwrapEnvelope(api.delete(`${children(folderId)}/${seg(childId)}`));
export const duplicateChildFolder = (folderId: Id, childId: Id, body: { parent_id: Id | null }) =>
  unwrapEnvelope(api.post(`${children(folderId)}/${seg(childId)}/duplicate`, body));

const requests = (folderId: Id) => `/folder/${seg(folderId)}/requests`;
export const createRequest = (folderId: Id, payload: Body) => unwrapEnvelope(api.post(requests(folderId), payload));
export const updateRequest = (folderId: Id, requestId: Id, body: Body) =>
  unwrapEnvelope(api.patch(`${requests(folderId)}/${seg(requestId)}`, body));
export const deleteRequest = (folderId: Id, requestId: Id) =>
  unwrapEnvelope(api.delete(`${requests(folderId)}/${seg(requestId)}`));
export const saveRequestOrder = (folderId: Id, order: number[]) =>
  unwrapEnvelope(api.patch(`${requests(folderId)}/reorder`, { order }));
export const duplicateRequest = (folderId: Id, requestId: Id, body: Body) =>
  unwrapEnvelope(api.post(`${requests(folderId)}/${seg(requestId)}/duplicate`, body));

const examples = (requestId: Id) => `/request/${seg(requestId)}/examples`;
export const getExample = (requestId: Id, exampleId: Id) =>
  unwrapData(api.get(`${examples(requestId)}/${seg(exampleId)}`));
export const createExample = (requestId: Id, payload: Body) => unwrapData(api.post(examples(requestId), payload));
export const updateExample = (requestId: Id, exampleId: Id, body: Body) =>
  unwrapData(api.patch(`${examples(requestId)}/${seg(exampleId)}`, body));
export const deleteExample = (requestId: Id, exampleId: Id) =>
  unwrapData(api.delete(`${examples(requestId)}/${seg(exampleId)}`));
export const duplicateExample = (requestId: Id, exampleId: Id, body: Body) =>
  unwrapData(api.post(`${examples(requestId)}/${seg(exampleId)}/duplicate`, body));

const environments = (projectId: Id) => `/project/${seg(projectId)}/environments`;
export const createEnvironment = (projectId: Id, body: { name: string; value: string }) =>
  unwrapEnvelope(api.post(environments(projectId), body));
export const updateEnvironment = (projectId: Id, envId: Id, body: { name: string; value: string }) =>
  unwrapEnvelope(api.patch(`${environments(projectId)}/${seg(envId)}`, body));
export const deleteEnvironment = (projectId: Id, envId: Id) =>
  unwrapEnvelope(api.delete(`${environments(projectId)}/${seg(envId)}`));

const invitations = (workspaceId: Id) => `/workspace/${seg(workspaceId)}/invitations`;
export const listWorkspaceInvitations = (workspaceId: Id) => unwrapEnvelope(api.get(invitations(workspaceId)));
export const inviteMember = (workspaceId: Id, body: { mobile: string }) =>
  unwrapEnvelope(api.post(invitations(workspaceId), body));
export const deleteWorkspaceInvitation = (workspaceId: Id, invitationId: Id) =>
  unwrapEnvelope(api.delete(`${invitations(workspaceId)}/${seg(invitationId)}`));
export const listMyInvitations = () => unwrapEnvelope(api.get("/invitations"));
export const answerInvitation = (invitationId: Id, body: { status: "accepted" | "rejected" }) =>
  unwrapEnvelope(api.patch(`/invitations/${seg(invitationId)}`, body));
export const applyReferral = (body: { mobile: string; referral_code: string }) =>
  unwrapEnvelope(api.post("/referrals", body));
export const listAppVersions = () => unwrapEnvelope(api.get("/appVersions"));
export const importCollection = (workspaceId: Id, document: unknown) =>
  unwrapData(api.post(`/workspace/${seg(workspaceId)}/import`, document));
