// The mutations of signing in and of the referral step; none of them touches cached service data.
import { useMutation } from "@tanstack/react-query";
import { applyReferral, sendLoginCode, verifyLoginCode } from "./endpoints";

export function useSendLoginCode() {
  return useMutation({ mutationFn: (mobile: string) => sendLoginCode(mobile) });
}

export function useVerifyLoginCode() {
  return useMutation({ mutationFn: ({ phone, otp }: { phone: string; otp: string }) => verifyLoginCode(phone, otp) });
}

export function useApplyReferral() {
  return useMutation({ mutationFn: (body: { mobile: string; referral_code: string }) => applyReferral(body) });
}
