import { createHmac, timingSafeEqual } from "node:crypto";

// A private channel's subscription is signed: "<key>:<hex HMAC-SHA256 of 'socket_id:channel'>".
export function channelSignature(key: string, secret: string, socketId: string, channel: string): string {
  return `${key}:${createHmac("sha256", secret).update(`${socketId}:${channel}`).digest("hex")}`;
}

export function signatureValid(key: string, secret: string, socketId: string, channel: string, auth: unknown): boolean {
  if (typeof auth !== "string") return false;
  const expected = Buffer.from(channelSignature(key, secret, socketId, channel));
  const given = Buffer.from(auth);
  return given.length === expected.length && timingSafeEqual(given, expected);
}

export const SOCKET_ID = /^[0-9]+\.[0-9]+$/;
export const WORKSPACE_CHANNEL = /^private-workspace\.([1-9][0-9]{0,15})$/;
