"""Reads the runs of scripts/pacing-report and writes its table, pictures and index page."""
import html
import json
import re
import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

PROGRESS = re.compile(r"^\[\s*([0-9.]+) s\] tutorial step (\d+), gold (\d+), earned (\d+), stations (\d+), crew (\d+), chapter (\d+)")
OPENING_STEPS = 16


def read_run(out, seed):
    lines = []
    for line in (out / "runs" / f"{seed}.txt").read_text().splitlines():
        m = PROGRESS.match(line)
        if m:
            t, step, gold, earned, stations, crew, chapter = m.groups()
            lines.append(dict(t=float(t), step=int(step), gold=int(gold), earned=int(earned), chapter=int(chapter)))
    events = []
    analytics = out / "runs" / str(seed) / "analytics.jsonl"
    if analytics.exists():
        for line in analytics.read_text().splitlines():
            events.append(json.loads(line))
    return lines, events


def analyse(lines, events, hours):
    end = hours * 3600
    opening_end = next((p["t"] for p in lines if p["step"] >= OPENING_STEPS), None)
    purchases = [e["time"] for e in events if e["event"].startswith("unlock_")]
    upgrades = [e["time"] for e in events if e["event"] == "upgrade_station"]
    battles = [e["time"] for e in events if e["event"] == "battle_start"]
    battle_ends = [e["time"] for e in events if e["event"] == "battle_end"]
    # A chapter ends with the last battle before the first battle of the next one.
    chapter_ends = {}
    last_end = None
    current = 1
    for e in events:
        if e["event"] == "battle_end":
            last_end = e["time"]
        if e["event"] == "battle_start":
            chapter = e.get("chapter_id", current)
            if chapter > current and last_end is not None:
                for c in range(current, chapter):
                    chapter_ends[c] = last_end
            current = chapter
    # A battle is news from its start to its end: the fight itself is the thing going on.
    news = sorted(purchases + upgrades + battles + battle_ends + list(chapter_ends.values()))
    gap = None
    if opening_end is not None:
        points = [opening_end] + [t for t in news if opening_end < t <= end] + [end]
        gap = max(b - a for a, b in zip(points, points[1:])) / 60
    # Income: coins earned over the ten minutes before; gold held past ten minutes of it.
    over = 0
    checked = 0
    worst = 0.0
    for i, p in enumerate(lines):
        if opening_end is None or p["t"] < opening_end + 600:
            continue
        before = next((q for q in lines if q["t"] >= p["t"] - 600), lines[0])
        income10 = p["earned"] - before["earned"]
        if income10 <= 0:
            continue
        checked += 1
        ratio = p["gold"] / income10
        worst = max(worst, ratio)
        if ratio > 1.0:
            over += 1
    # The first chapter starts with its first battle: before it the opening is played.
    starts = {1: battles[0] if battles else 0.0}
    for c, t in chapter_ends.items():
        starts[c + 1] = t
    minutes = {c: (chapter_ends[c] - starts[c]) / 60 for c in sorted(chapter_ends) if c in starts}
    return dict(opening_end=opening_end, purchases=purchases, upgrades=upgrades, battles=battles,
                chapter_ends=chapter_ends, gap=gap, over=over, checked=checked, worst=worst, minutes=minutes)


def fmt_minutes(times):
    return ", ".join(f"{t / 60:.1f}" for t in times) if times else "-"


def main():
    out = Path(sys.argv[1])
    hours = float(sys.argv[2])
    seeds = [int(s) for s in sys.argv[3:]]
    runs = {s: read_run(out, s) for s in seeds}
    results = {s: analyse(*runs[s], hours) for s in seeds}

    fig, ax = plt.subplots(2, 1, figsize=(11, 8), sharex=True)
    for s in seeds:
        lines = runs[s][0]
        ax[0].plot([p["t"] / 60 for p in lines], [p["gold"] for p in lines], label=f"seed {s}")
        ax[1].plot([p["t"] / 60 for p in lines], [p["earned"] for p in lines], label=f"seed {s}")
    ax[0].set_ylabel("gold held")
    ax[1].set_ylabel("gold earned")
    ax[1].set_xlabel("minute")
    ax[0].legend()
    fig.tight_layout()
    fig.savefig(out / "gold.png")
    plt.close(fig)

    fig, ax = plt.subplots(figsize=(11, 1 + 0.9 * len(seeds)))
    for row, s in enumerate(seeds):
        r = results[s]
        for times, colour, label in ((r["purchases"], "tab:blue", "purchase"), (r["upgrades"], "tab:green", "upgrade"),
                                     (r["battles"], "tab:red", "battle"), (list(r["chapter_ends"].values()), "black", "chapter end")):
            ax.scatter([t / 60 for t in times], [row + {"purchase": 0.3, "upgrade": 0.1, "battle": -0.1, "chapter end": -0.3}[label]] * len(times),
                       s=12, color=colour, label=label if row == 0 else None)
        if r["opening_end"] is not None:
            ax.axvline(r["opening_end"] / 60, ymin=row / len(seeds), ymax=(row + 1) / len(seeds), color="grey", linestyle=":")
    ax.set_yticks(range(len(seeds)), [f"seed {s}" for s in seeds])
    ax.set_xlabel("minute")
    ax.legend(loc="upper right", fontsize=8)
    fig.tight_layout()
    fig.savefig(out / "events.png")
    plt.close(fig)

    fig, ax = plt.subplots(figsize=(11, 5))
    for s in seeds:
        m = results[s]["minutes"]
        chapters = [c for c in sorted(m) if c <= 10]
        ax.plot(chapters, [m[c] for c in chapters], marker="o", label=f"seed {s}")
    ax.set_xlabel("chapter")
    ax.set_ylabel("minutes")
    ax.legend()
    fig.tight_layout()
    fig.savefig(out / "chapters.png")
    plt.close(fig)

    rows = []
    for s in seeds:
        r = results[s]
        m = r["minutes"]
        rows.append(dict(
            seed=s,
            opening=f"{r['opening_end'] / 60:.1f}" if r["opening_end"] else "-",
            gap=f"{r['gap']:.1f}" if r["gap"] is not None else "-",
            purchases=len(r["purchases"]), upgrades=len(r["upgrades"]), battles=len(r["battles"]),
            chapters=len(r["chapter_ends"]),
            over=f"{r['over']}/{r['checked']}", worst=f"{r['worst']:.2f}",
            per_chapter=" ".join(f"{m[c]:.0f}" for c in sorted(m) if c <= 10)))
    head = ["seed", "opening ends (min)", "longest gap after it (min)", "purchases", "upgrades", "battles",
            "chapters ended", "minutes gold > 10 min income", "most gold / 10 min income", "minutes per chapter 1-10"]
    keys = ["seed", "opening", "gap", "purchases", "upgrades", "battles", "chapters", "over", "worst", "per_chapter"]
    table = "| " + " | ".join(head) + " |\n|" + "---|" * len(head) + "\n"
    for row in rows:
        table += "| " + " | ".join(str(row[k]) for k in keys) + " |\n"
    details = ""
    for s in seeds:
        r = results[s]
        details += (f"\n## Seed {s}\n\n- purchases at minute: {fmt_minutes(r['purchases'])}\n"
                    f"- upgrades at minute: {fmt_minutes(r['upgrades'])}\n- battles at minute: {fmt_minutes(r['battles'])}\n"
                    f"- chapter ends at minute: {fmt_minutes(list(r['chapter_ends'].values()))}\n")
    (out / "table.md").write_text(f"# Pacing, {hours:g} simulated hours\n\n{table}{details}")
    page = ["<!doctype html><meta charset=utf-8><title>Pacing report</title>",
            f"<h1>Pacing, seeds {', '.join(map(str, seeds))}, {hours:g} simulated hours</h1>", "<table border=1 cellpadding=4><tr>"]
    page += [f"<th>{html.escape(h)}</th>" for h in head] + ["</tr>"]
    for row in rows:
        page.append("<tr>" + "".join(f"<td>{html.escape(str(row[k]))}</td>" for k in keys) + "</tr>")
    page.append("</table>")
    for name, title in (("gold.png", "Gold held and earned"), ("events.png", "Purchases, upgrades, battles and chapter ends"),
                        ("chapters.png", "Minutes per chapter")):
        page.append(f"<h2>{title}</h2><img src='{name}' width=1000>")
    page.append("<p>Every event's minute: <a href='table.md'>table.md</a>.</p>")
    (out / "index.html").write_text("\n".join(page))
    print(table)
    print(f"report: {out / 'index.html'}")


if __name__ == "__main__":
    main()
