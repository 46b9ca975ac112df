// The generated page's style sheet: one dark look with its own tokens; only the accent varies.
import type { DocsAccents } from "../generator/accent";

const METHODS = [
  ["GET", "get"],
  ["POST", "post"],
  ["PUT", "put"],
  ["PATCH", "patch"],
  ["DELETE", "del"],
] as const;

const methodRules = () =>
  METHODS.map(
    ([method, token]) =>
      `.m-pill.${method}{color:var(--${token});background:var(--${token}-bg);border:1px solid var(--${token}-brd)}\n` +
      `.sw-item.${method}:hover .sw-header{background:var(--${token}-bg)}`,
  ).join("\n");

/** The accents must already be "#rrggbb" (with two alpha digits for the soft forms). */
export function docsPageStyle(accents: DocsAccents): string {
  return `*{box-sizing:border-box;margin:0;padding:0}
:root{--bg:#07090e;--bg1:#0c0f16;--bg2:#121622;--bg3:#1a1f30;--bg4:#242b42;--line:rgba(255,255,255,0.05);--line2:rgba(255,255,255,0.09);--line3:rgba(255,255,255,0.14);--ink:#f1f3f9;--ink2:#949cb3;--ink3:#5b647d;--ink4:#3c445c;--a:${accents.accent};--a-l:${accents.light};--a-bg:${accents.soft};--a-brd:${accents.border};--get:#00e6a4;--get-bg:rgba(0,230,164,0.04);--get-brd:rgba(0,230,164,0.15);--post:#ff6200;--post-bg:rgba(255,98,0,0.04);--post-brd:rgba(255,98,0,0.15);--put:#f7b02b;--put-bg:rgba(247,176,43,0.04);--put-brd:rgba(247,176,43,0.15);--patch:#b566ff;--patch-bg:rgba(181,102,255,0.04);--patch-brd:rgba(181,102,255,0.15);--del:#ff4a4a;--del-bg:rgba(255,74,74,0.04);--del-brd:rgba(255,74,74,0.15);--mono:'IBM Plex Mono',monospace;--sans:'Inter',system-ui,sans-serif;--sidebar:290px;--topbar:64px;--r:8px}
/* Entries, card heads and the dialog's buttons are buttons: they draw only what their class says. */
button{font:inherit;color:inherit;background:none;border:none}
.sb-welcome-link,.sb-ep-item,.sw-header{width:100%;text-align:left}
:focus-visible{outline:2px solid var(--a-l);outline-offset:-2px}
.sb-search-inner:focus-within{border-color:var(--a)}
body{background:var(--bg);color:var(--ink);font-family:var(--sans);font-size:13px;line-height:1.5;-webkit-font-smoothing:antialiased;-moz-osx-font-smoothing:grayscale;height:100vh;overflow:hidden}
#shell{display:flex;flex-direction:column;height:100vh}
#topbar{height:var(--topbar);flex-shrink:0;display:flex;align-items:center;justify-content:space-between;background:var(--bg1);border-bottom:1px solid var(--line);padding:0 24px;position:relative;z-index:50}
.brand{display:flex;align-items:center;gap:12px;cursor:pointer}
.brand-mark{width:32px;height:32px;border-radius:var(--r);background:var(--a);display:flex;align-items:center;justify-content:center;font-family:var(--mono);font-weight:600;font-size:16px;color:#fff;box-shadow:0 0 24px var(--a-bg)}
.brand-name{font-size:15px;font-weight:700;letter-spacing:-0.3px;color:var(--ink)}
.brand-tag{font-size:10px;font-weight:500;color:var(--ink3);letter-spacing:0.3px;text-transform:uppercase}
.topbar-actions{display:flex;align-items:center;gap:20px}
.project-meta{text-align:right}
#project-title{font-size:13px;font-weight:600;color:var(--ink2)}
#project-version{font-family:var(--mono);font-size:11px;color:var(--ink3)}
.btn-auth{display:flex;align-items:center;gap:8px;background:transparent;border:1px solid var(--a);color:var(--a);padding:6px 14px;border-radius:var(--r);font-weight:600;font-size:12px;cursor:pointer;transition:all 0.2s}
.btn-auth:hover{background:var(--a-bg);box-shadow:0 0 12px var(--a-bg)}
.btn-auth.active{background:var(--a);color:#fff}
#body{display:flex;flex:1;overflow:hidden}
#sidebar{width:var(--sidebar);flex-shrink:0;background:var(--bg1);border-right:1px solid var(--line);display:flex;flex-direction:column;overflow:hidden}
.sb-search{padding:16px;border-bottom:1px solid var(--line)}
.sb-search-inner{display:flex;align-items:center;gap:8px;background:var(--bg2);border:1px solid var(--line2);border-radius:var(--r);padding:8px 12px}
.sb-search-inner input{flex:1;font-size:12px;color:var(--ink);background:transparent;border:none;outline:none}
.sb-search-inner input::placeholder{color:var(--ink4)}
.sb-tree{flex:1;overflow-y:auto;padding:12px 8px}
.sb-welcome-link{display:flex;align-items:center;gap:8px;padding:8px 10px;font-size:12px;font-weight:600;color:var(--ink2);cursor:pointer;border-radius:var(--r);margin-bottom:8px}
.sb-welcome-link:hover,.sb-welcome-link.on{background:var(--bg2);color:var(--ink)}
.sb-folder-hd{display:flex;align-items:center;justify-content:space-between;padding:8px 10px;font-size:12px;font-weight:600;color:var(--ink3);text-transform:uppercase;letter-spacing:0.5px;margin-top:8px}
/* Items out of view are laid out only when scrolled to: a large project opens at once. */
.sb-ep-item{content-visibility:auto;contain-intrinsic-size:auto 30px;display:flex;align-items:center;gap:8px;padding:6px 10px 6px 12px;cursor:pointer;border-radius:var(--r);margin:2px 0;transition:all 0.12s}
.sb-ep-item:hover{background:var(--bg2)}
.sb-ep-item.on{background:var(--bg3)}
.sb-ep-name{font-size:12px;color:var(--ink2);font-family:var(--mono);white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
.sb-ep-item.on .sb-ep-name{color:var(--ink);font-weight:500}
.sb-footer{padding:12px 16px;border-top:1px solid var(--line);font-size:10px;font-weight:500;color:var(--ink4);text-align:center}
.m-pill{font-family:var(--mono);font-size:9px;font-weight:700;min-width:52px;text-align:center;padding:2px 4px;border-radius:4px;text-transform:uppercase}
${methodRules()}
#main{flex:1;overflow-y:auto;background:var(--bg);padding:40px}
.docs-container{max-width:1010px;margin:0 auto}
.landing-view{display:block}
.landing-hero{background:linear-gradient(135deg,var(--bg1),#0d111a);border:1px solid var(--line);border-radius:12px;padding:40px;margin-bottom:32px;position:relative;overflow:hidden}
.landing-hero::before{content:'';position:absolute;top:-50px;right:-50px;width:140px;height:140px;background:var(--a);filter:blur(90px);opacity:0.15}
.landing-tag{display:inline-block;background:var(--a-bg);border:1px solid var(--a-brd);color:var(--a-l);font-size:11px;font-weight:600;padding:4px 10px;border-radius:20px;margin-bottom:16px}
.landing-title{font-size:32px;font-weight:800;color:#fff;letter-spacing:-0.8px;margin-bottom:12px}
.landing-desc{font-size:14px;color:var(--ink2);line-height:1.6;max-width:760px}
.config-grid{display:grid;grid-template-columns:repeat(auto-fit,minmax(280px,1fr));gap:20px;margin-top:32px}
.config-card{background:var(--bg1);border:1px solid var(--line);border-radius:var(--r);padding:20px}
.config-card-hd{font-size:13px;font-weight:700;color:var(--ink);margin-bottom:12px;display:flex;align-items:center;gap:8px;text-transform:uppercase;letter-spacing:0.5px}
.config-card-value{font-family:var(--mono);font-size:12px;color:var(--a-l);background:var(--bg2);padding:8px 12px;border-radius:4px;border:1px solid var(--line2);word-break:break-all}
.config-card-desc{font-size:12px;color:var(--ink3);margin-top:8px;line-height:1.5}
.reference-view{display:none}
.info-block{margin-bottom:32px;border-bottom:1px solid var(--line);padding-bottom:24px}
.info-title{font-size:26px;font-weight:700;color:var(--ink);letter-spacing:-0.5px;margin-bottom:8px}
.info-desc{font-size:14px;color:var(--ink2);line-height:1.6}
.ref-section{margin-bottom:24px;background:var(--bg1);border:1px solid var(--line);border-radius:var(--r);overflow:hidden}
.section-tag{padding:14px 20px;font-size:14px;font-weight:600;color:var(--ink);border-bottom:1px solid var(--line);background:var(--bg2)}
.sw-item{border-bottom:1px solid var(--line);transition:background 0.15s}
.sw-item:last-child{border-bottom:none}
.sw-header{display:flex;align-items:center;gap:16px;padding:14px 20px;cursor:pointer;user-select:none}
.sw-path{font-family:var(--mono);font-size:13px;font-weight:600;color:var(--ink);flex:1}
.sw-summary{font-size:12px;color:var(--ink2);text-align:right}
.sw-content{display:none;padding:24px;background:var(--bg);border-top:1px solid var(--line)}
.sw-item.expanded .sw-content{display:block}
.sw-sub-title-row{display:flex;align-items:center;justify-content:space-between;margin:20px 0 10px 0}
.sw-sub-title{font-family:var(--mono);font-size:11px;font-weight:600;color:var(--ink3);text-transform:uppercase;letter-spacing:0.5px}
.btn-try{background:var(--bg3);border:1px solid var(--line3);color:var(--ink2);padding:4px 12px;border-radius:4px;font-size:11px;font-weight:600;cursor:pointer}
.btn-try:hover{background:var(--bg4);color:var(--ink)}
.btn-try.testing{background:rgba(255,74,74,0.08);border-color:rgba(255,74,74,0.25);color:var(--del)}
.btn-execute{background:var(--a);border:none;color:#fff;padding:8px 16px;border-radius:var(--r);font-size:12px;font-weight:600;cursor:pointer;width:100%;margin-top:12px;display:none;transition:background 0.15s}
.btn-execute:hover{background:var(--a-l);box-shadow:0 0 14px var(--a-bg)}
.params-table{width:100%;border-collapse:collapse;margin-bottom:16px}
.params-table th{padding:8px 12px;text-align:left;color:var(--ink3);font-size:11px;font-weight:600;border-bottom:1px solid var(--line2)}
.params-table td{padding:12px;border-bottom:1px solid var(--line);vertical-align:top}
.p-name{font-family:var(--mono);font-weight:600;color:var(--ink)}
.p-type{font-family:var(--mono);font-size:11px;color:var(--ink3);margin-left:6px}
.p-req{color:var(--del);font-size:10px;font-weight:600;margin-left:4px}
.p-desc{color:var(--ink2);font-size:12px;margin-top:2px}
.p-input{width:100%;background:var(--bg2);border:1px solid var(--line3);border-radius:4px;padding:6px 10px;color:var(--ink);font-family:var(--mono);font-size:12px;margin-top:8px;display:none}
.p-input:focus{border-color:var(--a);outline:none}
.code-grid{display:grid;grid-template-columns:1fr 1fr;gap:16px;margin-top:12px}
.code-box{background:var(--bg1);border:1px solid var(--line);border-radius:var(--r);overflow:hidden;display:flex;flex-direction:column}
.code-box-hd{display:flex;align-items:center;justify-content:space-between;padding:8px 14px;background:var(--bg2);border-bottom:1px solid var(--line)}
.code-box-label{font-family:var(--mono);font-size:10px;font-weight:600;color:var(--ink3)}
.code-box-status{font-family:var(--mono);font-size:10px;font-weight:600;color:var(--get)}
pre,textarea.payload-editor{padding:14px;overflow:auto;font-family:var(--mono);font-size:12px;color:#73e2a7;min-height:180px;max-height:280px;background:transparent;border:none;width:100%;resize:none}
textarea.payload-editor{color:#fff;background:var(--bg);outline:none;display:none;border:1px solid var(--line3);border-radius:0 0 var(--r) var(--r)}
textarea.payload-editor:focus{border-color:var(--a)}
.quvo-powered{font-size:11px;font-weight:500;color:var(--ink3);text-align:center;margin-top:40px;padding-top:20px;border-top:1px solid var(--line)}
.quvo-powered span{color:var(--a-l);font-weight:600}
.modal-overlay{position:fixed;inset:0;background:rgba(0,0,0,0.6);backdrop-filter:blur(4px);display:none;align-items:center;justify-content:center;z-index:100}
.modal{background:var(--bg1);border:1px solid var(--line3);border-radius:var(--r);width:440px;padding:24px;box-shadow:0 20px 40px rgba(0,0,0,0.5)}
.modal-hd{font-size:15px;font-weight:700;color:var(--ink);margin-bottom:8px;display:flex;align-items:center;gap:8px}
.modal-desc{font-size:12px;color:var(--ink2);margin-bottom:16px}
.modal-input{width:100%;background:var(--bg2);border:1px solid var(--line3);border-radius:var(--r);padding:10px 14px;color:#fff;font-family:var(--mono);font-size:13px;margin-bottom:20px}
.modal-input:focus{border-color:var(--a);outline:none}
.modal-ft{display:flex;justify-content:flex-end;gap:12px}
.btn-mdl{padding:8px 16px;border-radius:var(--r);font-size:12px;font-weight:600;cursor:pointer;border:none}
.btn-mdl.save{background:var(--a);color:#fff}
.btn-mdl.close{background:transparent;color:var(--ink3)}
.jk{color:#5cb3ff}.js{color:#73e2a7}.jn{color:#ffca66}.jb{color:#ff7be5}
::-webkit-scrollbar{width:6px;height:6px}
::-webkit-scrollbar-thumb{background:var(--line3);border-radius:99px}
`;
}
