# Simple product drawings (300 x 300 JPEG) made with ImageMagick's convert.
import subprocess

FONT = "DejaVu-Sans"
FONT_B = "DejaVu-Sans-Bold"

MAST = ["fill #9aa3ab stroke #5f666d", "rectangle 142,190 158,270"]
GROUND = ["fill #c9d3da stroke none", "rectangle 0,270 300,300"]


def shield(x, y, w, n):
    """Stacked white plates of a radiation shield."""
    out = ["stroke #7d868e fill #f4f6f7"]
    for i in range(n):
        yy = y + i * 9
        out.append("ellipse %d,%d %d,5 0,360" % (x, yy, w // 2))
    return out


def nsx(dev):
    o = dev.get("opts", "")
    d = GROUND + MAST + [
        "fill #4a5259 stroke #2d3237", "roundrectangle 118,110 182,195 8,8",
        "fill #e8ecef stroke #6b737a", "roundrectangle 112,96 188,112 6,6",
        # three transducer posts and the top reflector
        "fill #6b737a stroke #3d4348", "rectangle 122,62 128,98", "rectangle 147,58 153,98", "rectangle 172,62 178,98",
        "fill #e8ecef stroke #6b737a", "roundrectangle 106,46 194,62 6,6",
        "fill #3d4348 stroke none", "circle 125,66 125,70", "circle 150,62 150,66", "circle 175,66 175,70",
    ]
    if "N" in o:  # inclined radar window of the precipitation sensor
        d += ["fill #2f6f9f stroke #1d4566", "polygon 124,120 146,114 146,132 124,136"]
    if "H" in o:  # brightness sensor windows
        d += ["fill #ffd54a stroke #a88a20", "rectangle 156,116 164,124", "rectangle 168,116 176,124"]
    if set(o) & set("TFB"):  # louvres for temperature, humidity and pressure
        d += ["stroke #2d3237 fill none"] + ["line 124,%d 176,%d" % (y, y) for y in range(148, 188, 7)]
    return d


def wind2d(dev):
    d = GROUND + MAST + [
        "fill #dfe4e8 stroke #5f666d", "roundrectangle 126,130 174,195 10,10",
        "fill #b9c1c8 stroke #5f666d", "rectangle 138,120 162,132",
        "stroke #5f666d stroke-width 6 fill none", "line 144,124 96,70", "line 156,124 204,70",
        "line 140,124 128,60", "line 160,124 172,60",
        "stroke #3d4348 stroke-width 1 fill #3d4348", "circle 96,70 96,78", "circle 204,70 204,78",
        "circle 128,60 128,67", "circle 172,60 172,67",
        "fill #dfe4e8 stroke #5f666d", "ellipse 150,40 60,9 0,360",
    ]
    return d


def th(dev):
    d = GROUND + ["fill #9aa3ab stroke #5f666d", "rectangle 142,60 158,270", "rectangle 158,96 230,104"]
    d += shield(205, 108, 64, 9)
    d += ["fill #e3e7ea stroke #5f666d", "roundrectangle 118,170 182,215 6,6",
          "fill #4a5259 stroke none", "rectangle 128,180 172,190"]
    return d


def rain(dev):
    d = GROUND + MAST + [
        "fill #e6eaed stroke #5f666d", "roundrectangle 100,120 200,195 8,8",
        "fill #6f7c87 stroke #3d4348", "polygon 104,120 196,120 180,84 120,84",
        "fill #2f6f9f stroke #1d4566", "polygon 126,112 174,112 166,92 134,92",
        "fill #4a5259 stroke none", "rectangle 110,150 190,156",
    ]
    return d


def baro(dev):
    return GROUND + [
        "fill #c2c9cf stroke #6b737a", "rectangle 40,40 260,250",  # wall plate
        "fill #eef1f3 stroke #4a5259", "roundrectangle 90,80 210,200 10,10",
        "fill #4a5259 stroke none", "rectangle 104,96 196,122",
        "fill #9aa3ab stroke #4a5259", "rectangle 138,200 162,232", "rectangle 132,228 168,240",  # cable gland
        "fill #d8a23a stroke #7a5a1a", "rectangle 205,130 232,142",  # pressure port
    ]


def logger(dev):
    d = GROUND + [
        "fill #d7dde2 stroke #4a5259 stroke-width 2", "roundrectangle 40,60 260,240 12,12",
        "fill #2b3a2e stroke #1b241d stroke-width 1", "rectangle 62,82 238,130",
        "fill #9fdc9a stroke none", "rectangle 68,88 232,124",
        "fill #4a5259 stroke none",
    ]
    for i in range(4):
        d.append("roundrectangle %d,145 %d,165 4,4" % (70 + i * 42, 100 + i * 42))
    d += ["fill #7c858d stroke #4a5259"]
    for i in range(12):
        d.append("rectangle %d,200 %d,222" % (56 + i * 16, 68 + i * 16))
    d += ["fill #38b44a stroke none", "circle 236,182 236,187", "fill #e0a020 stroke none", "circle 218,182 218,187",
          "fill #1b241d stroke none", "font-size 20", "text 80,114 'KVR  14:30:25'"]
    return d


def rkp27(dev):
    d = GROUND + ["fill #b3bcc4 stroke #6b737a", "rectangle 20,132 280,168",  # DIN rail
                  "fill #eceff1 stroke #4a5259 stroke-width 2", "roundrectangle 95,60 205,240 6,6",
                  "fill #cfd6dc stroke #4a5259 stroke-width 1", "rectangle 95,60 205,92", "rectangle 95,208 205,240"]
    for i in range(5):
        d.append("fill #6b737a stroke none")
        d.append("circle %d,76 %d,81" % (108 + i * 21, 108 + i * 21))
        d.append("circle %d,224 %d,229" % (108 + i * 21, 108 + i * 21))
    d += ["fill #38b44a stroke none", "circle 120,110 120,115", "fill #e0a020 stroke none", "circle 140,110 140,115"]
    return d


def pyrano(dev):
    return GROUND + ["fill #9aa3ab stroke #5f666d", "rectangle 142,200 158,270",
                     "fill #f4f6f7 stroke #6b737a", "ellipse 150,190 80,14 0,360",
                     "fill #4a5259 stroke #2d3237", "rectangle 112,160 188,190",
                     "fill #cfe3f2 stroke #6b8fae", "ellipse 150,160 34,34 180,360",
                     "fill #1f2327 stroke none", "ellipse 150,158 14,6 0,360"]


def hc2(dev):
    return GROUND + ["fill #2d3237 stroke none", "rectangle 40,146 80,154",  # cable
                     "fill #e9ecef stroke #4a5259", "roundrectangle 80,132 200,168 8,8",
                     "fill #b8c0c7 stroke #4a5259", "rectangle 200,136 250,164",
                     "fill #8e979f stroke none"] + ["line %d,137 %d,163" % (x, x) for x in range(205, 250, 6)]


def knx(dev):
    return GROUND + MAST + [
        "fill #eef1f3 stroke #4a5259", "roundrectangle 96,120 204,190 14,14",
        "fill #ffd54a stroke #a88a20", "rectangle 112,132 124,144",
        "fill #2f6f9f stroke #1d4566", "rectangle 168,130 192,146",
        "fill #dfe4e8 stroke #5f666d", "ellipse 150,112 56,10 0,360",
        "fill #d7dde2 stroke #4a5259", "roundrectangle 200,214 288,262 6,6",
        "fill #2d8a3e stroke none", "rectangle 206,222 230,232",
        "stroke #2d3237 stroke-width 3 fill none", "line 158,200 210,236",
    ]


KIND = dict(nsx=nsx, wind2d=wind2d, th=th, rain=rain, baro=baro, logger=logger, rkp27=rkp27, pyrano=pyrano,
            hc2=hc2, knx=knx)


def draw(dev, path):
    args = ["convert", "-size", "300x300", "gradient:#d8e9f6-#ffffff"]
    for item in KIND[dev["kind"]](dev):
        if item.startswith(("fill", "stroke")):
            parts = item.split()
            for key, val in zip(parts[0::2], parts[1::2]):
                args += ["-strokewidth" if key == "stroke-width" else "-" + key, val]
        else:
            args += ["-draw", item]
    args += ["-strokewidth", "1", "-stroke", "none", "-fill", "#1d4566", "-font", FONT_B, "-pointsize", "18",
             "-annotate", "+10+24", "Velmo", "-fill", "#2d3237", "-font", FONT, "-pointsize", "12",
             "-gravity", "south", "-annotate", "+0+8", dev["name"], "-quality", "88", path]
    subprocess.run(args, check=True)
