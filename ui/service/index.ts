// The remote service subsystem's public entry: the client, its envelope, the member session and
// the pages of signing in.
export { ServiceApiClient, createServiceApiClient, serviceBaseUrl, NO_SERVICE_MESSAGE } from "./client";
export {
  ApiError,
  apiErrorText,
  isRefusedToken,
  readEnvelope,
  toApiError,
  unwrapData,
  unwrapEnvelope,
} from "./envelope";
export { nativeHttpRequest } from "./nativeHttpAdapter";
export * from "./endpoints";
export type { MemberInfoResult } from "./endpoints";
export * from "./queryKeys";
export {
  useAppVersions,
  useExampleDetail,
  useMemberInfo,
  useMyInvitations,
  useWorkspaceInvitations,
  useWorkspaceTree,
  workspaceTreeQuery,
} from "./queries";
export { memberIdOf, useSignedInMember } from "./signedInMember";
export { hasMeaningfulAuth, mergeSavedRequest, preferSentAuth, preferSentBody } from "./savedRecords";
export type { PlainHttpAnswer } from "./nativeHttpAdapter";
export {
  isObject,
  moveIdInOrder,
  normalizeEnvironment,
  normalizeExample,
  normalizeFolder,
  normalizeMemberInfo,
  normalizeProject,
  normalizeRequest,
  normalizeWorkspaceTree,
  readId,
  sortRequests,
  unescapeUrlBraces,
  unwrapWorkspaceDetail,
} from "./records";
export type {
  AppRelease,
  Environment as ProjectVariable,
  Example,
  Folder,
  MemberInfo,
  MyInvitation,
  Project,
  RecordId,
  Request as ServiceRequest,
  WorkspaceInvitation,
  WorkspaceTree,
} from "./records";
export type { ApiEnvelope } from "./envelope";
export { createQueryClient, queryClient } from "./queryClient";
export {
  MemberSession,
  SessionExpiredStore,
  endSession,
  getMemberToken,
  hasMemberToken,
  isSessionExpiredOpen,
  isSessionStored,
  memberTokenReady,
  onSessionEnded,
  onSessionStarted,
  resetSessionGuard,
  saveMemberToken,
  signOut,
} from "./session";
export type { EndSessionOptions, SessionEndedListener, SessionExpiredState, SessionListener } from "./session";
export {
  findLoginToken,
  joinAllErrors,
  joinFieldMessages,
  loginFailureText,
  normalizeLoginResponse,
  readLoginFailure,
} from "./loginAnswers";
export type { LoginFieldErrors, LoginResult } from "./loginAnswers";
export { useApplyReferral, useSendLoginCode, useVerifyLoginCode } from "./accountHooks";
export {
  OPEN_ONBOARDING_TOUR_EVENT,
  clearReferralPending,
  clearTourPending,
  isTourPending,
  markReferralApplied,
  markReferralPending,
  markReferralSkipped,
  markTourCompleted,
  markTourPending,
  openOnboardingTour,
} from "./onboardingFlags";
export {
  canReachWorkspace,
  fetchWorkspaces,
  holdsNoWorkspace,
  refreshStaleWorkspaces,
  useWorkspaces,
  workspacesQuery,
} from "./workspaces";
export type { WorkspaceList, WorkspaceListItem } from "./workspaces";
export { SignInPage } from "./SignInPage";
export { SessionExpiredModal } from "./SessionExpiredModal";
export { ReferralPage } from "./lazyPages";
export { OnboardingTour } from "./OnboardingTour";
